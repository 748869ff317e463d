#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/boot/game_runtime.h"
#include "core/splash/patch_splash_ui.h"
#include "platform/scene_object.h"
#include "platform/secret_bytes.h"

namespace Kyv::Core {

/// The entry object. It shows the splash while the start-up task runs, starts the module that the
/// task hands it, and from then on forwards the host's callbacks to the game.
class Bootstrap final : public SceneObject {
 public:
  /// Passes the initialisation notice of outside code on to the game.
  void SetInit();

  /// Settings of the start-up scene, passed to the game unchanged.
  float originalSize = 500;
  std::int32_t originalHeight = 768;

 private:
  void Start() override;
  void Update() override;
  void FixedStep() override;
  void DrawGui() override;
  void OnQuit() override;
  void OnMessage(std::string_view name, const std::any& argument) override;
  void OnHideGame(bool isGameShown);

  void StartPatchTask();
  void OnPatchBytesReady(SecretBytes plainDllBytes);
  void StartRuntimeFromAssembly(const Module& hotAssembly);
  void OnFatalPatchError(const std::string& errorMessage);

  std::shared_ptr<IGameRuntime> runtime_;
  std::shared_ptr<PatchSplashUI> splash_;
  bool bootMarkedGood_ = false;
  float runtimeStartedAt_ = 0;
  // Only a task that ended before it had a module may be started anew. Once a module has been
  // handed to the loader, this process cannot take another.
  bool mayRestartTask_ = false;
};

}  // namespace Kyv::Core
