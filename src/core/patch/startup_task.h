#pragma once

#include <functional>
#include <memory>

#include "core/patch/error_callback.h"
#include "core/splash/patch_splash_ui.h"
#include "platform/secret_bytes.h"
#include "platform/task.h"

namespace Kyv::Core::PatchManager {

using ReadyCallback = std::function<void(SecretBytes plainModule)>;

/// The start-up task: applies the boot guard, updates the module and the interface files, and
/// decrypts the module to launch. It ends in one of three ways: at the forced-update box, with a
/// text for the player to `onFatal`, or with the module to `onReady`, its launch counted. Only an
/// error of a callback leaves it. Either callback may be empty.
Task<> RunPatchAndLoad(std::shared_ptr<PatchSplashUI> splash, ReadyCallback onReady,
                       ErrorCallback onFatal);

}  // namespace Kyv::Core::PatchManager
