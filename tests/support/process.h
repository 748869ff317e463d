#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "support/sandbox.h"

namespace Kyv::Testing {

/// A child process that never outlives the test.
class Process {
 public:
  explicit Process(const std::vector<std::string>& command);
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process();

  /// Its standard output and standard error so far.
  std::string Output() const;
  bool WaitForOutput(std::string_view text) const;

  bool IsRunning();
  /// Its exit code, or the negated signal that ended it.
  int Wait();
  void Signal(int signal);
  int Stop(int signal);

 private:
  TempFolder folder_;
  pid_t pid_;
  std::optional<int> status_;
};

/// Runs a command that must succeed, and returns its output.
std::string RunCommand(const std::vector<std::string>& command);

}  // namespace Kyv::Testing
