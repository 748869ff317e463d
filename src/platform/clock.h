#pragma once

#include <chrono>

namespace Kyv {

/// In milliseconds, since a count of nanoseconds cannot reach the dates that certificates hold.
using UtcTime = std::chrono::sys_time<std::chrono::milliseconds>;

class Clock {
 public:
  virtual ~Clock() = default;

  /// Real time since the application started. It never runs backwards.
  virtual double SecondsSinceStart() const = 0;
  virtual UtcTime UtcNow() const = 0;
};

}  // namespace Kyv
