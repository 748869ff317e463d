#pragma once

#include <vector>

#include "platform/task.h"

namespace Kyv {

/// Holds the running tasks. An error that ends one is logged and leaves the others running.
class TaskRunner {
 public:
  /// Runs the task's first step at once.
  void Start(Task<> task);
  /// Advances every task that was waiting when the frame began.
  void RunFrame();
  /// Abandons the waiting tasks, releasing what they hold.
  void Clear() { waiting_.clear(); }
  bool IsIdle() const { return waiting_.empty(); }

 private:
  std::vector<Task<>> waiting_;
};

}  // namespace Kyv
