#pragma once

#include <cstdint>

#include "platform/module.h"
#include "platform/scene_object.h"

// The contract between the shell and a module.
namespace Kyv::Core {

/// The type that a module must declare. Its operations take no arguments:
/// `InitializeRuntimeInitializers` is optional and runs first; `CreateRuntime` returns the game.
constexpr auto EntryTypeName = "Kyv.HotUpdate.HotUpdateEntry";

/// The running game. Every call comes on the main thread.
class IGameRuntime : public ModuleObject {
 public:
  /// Once. If it throws, the object is dropped and the player sees the error.
  virtual void Start(SceneObject& host, float originalSize, std::int32_t originalHeight) = 0;
  /// Once a frame. The first to return three seconds or more after `Start` makes the boot good.
  virtual void Update() = 0;
  virtual void FixedStep() = 0;
  virtual void DrawGui() = 0;
  /// The game's threads must have ended when this returns: the shell's services go next.
  virtual void OnQuit() = 0;
  virtual void OnHideGame(bool isGameShown) = 0;
  virtual void SetInit() = 0;
};

}  // namespace Kyv::Core
