#include "platform/task_runner.h"

#include "platform/log.h"

namespace Kyv {

void TaskRunner::Start(Task<> task) {
  Log::Guarded([&] {
    if (task.Advance()) waiting_.push_back(std::move(task));
  });
}

void TaskRunner::RunFrame() {
  for (Task<>& task : std::exchange(waiting_, {})) Start(std::move(task));
}

}  // namespace Kyv
