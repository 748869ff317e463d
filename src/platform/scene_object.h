#pragma once

#include <any>
#include <string_view>

#include "platform/host.h"
#include "platform/task_runner.h"

namespace Kyv {

/// The message that tells of the window being hidden or shown. Its argument is a bool: is it shown?
constexpr std::string_view HideGameMessage = "OnHideGame";

/// What the host's loop drives. Every callback runs on the main thread; an error that leaves one
/// is logged and the loop goes on.
class SceneObject {
 public:
  SceneObject() = default;
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  virtual ~SceneObject() = default;

  /// Once, before the first frame.
  virtual void Start() = 0;
  /// Once a frame.
  virtual void Update() = 0;
  /// Fifty times a second.
  virtual void FixedStep() = 0;
  /// Whenever a frame is drawn.
  virtual void DrawGui() = 0;
  /// Once, after the last frame.
  virtual void OnQuit() = 0;
  /// Delivers a message by name. An object ignores those it does not know.
  virtual void OnMessage(std::string_view name, const std::any& argument) = 0;

  /// Runs the task's first step at once and the rest frame by frame.
  static void StartTask(Task<> task) { Host::Tasks().Start(std::move(task)); }
};

}  // namespace Kyv
