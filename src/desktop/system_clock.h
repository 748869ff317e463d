#pragma once

#include <chrono>

#include "platform/clock.h"

namespace Kyv::Desktop {

class SystemClock final : public Clock {
 public:
  double SecondsSinceStart() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

  UtcTime UtcNow() const override {
    return std::chrono::floor<UtcTime::duration>(std::chrono::system_clock::now());
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace Kyv::Desktop
