#pragma once

#include <string>
#include <string_view>

#include "core/patch/error_callback.h"
#include "core/patch/records.h"
#include "core/splash/patch_splash_ui.h"
#include "platform/task.h"

namespace Kyv::Core::PatchManager {

/// Brings the interface cache into line with the manifest: downloads what is missing or changed,
/// deletes what is no longer listed, records the result and clears the resource caches. The first
/// failure aborts the requests in flight, goes to `onError`, and leaves the rest undone.
///
/// `manifest` and `splash` must outlive the task.
Task<> SyncUiFiles(std::string baseUrl, const PatchManifest& manifest, PatchSplashUI& splash,
                   ErrorCallback onError);

/// Escapes each segment of a path as URI data.
std::string EscapePathSegments(std::string_view path);

}  // namespace Kyv::Core::PatchManager
