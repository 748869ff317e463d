#pragma once

#include <string>

#include "core/patch/records.h"
#include "core/splash/patch_splash_ui.h"
#include "platform/task.h"

namespace Kyv::Core::PatchManager {

/// Downloads, verifies and installs the manifest's module, unless it is the one in use or the one
/// rolled back last. The store is untouched until the download has passed every check. Throws
/// `UpdateFailure`.
///
/// `manifest` and `splash` must outlive the task.
Task<> UpdateModule(std::string baseUrl, const PatchManifest& manifest, PatchSplashUI& splash);

}  // namespace Kyv::Core::PatchManager
