#pragma once

#include <algorithm>
#include <chrono>

namespace Kyv::Desktop {

/// A steady beat, whose first tick is due at once.
class Ticker {
 public:
  using SteadyClock = std::chrono::steady_clock;

  explicit Ticker(SteadyClock::duration period, SteadyClock::time_point start = SteadyClock::now())
      : period_(period), next_(start) {}

  /// How many ticks have come due since the last call. Those beyond `most` are dropped.
  int TakeDue(int most, SteadyClock::time_point now = SteadyClock::now()) {
    if (now < next_) return 0;
    const SteadyClock::rep due = (now - next_) / period_ + 1;
    next_ += due * period_;
    return static_cast<int>(std::min<SteadyClock::rep>(due, most));
  }

  SteadyClock::time_point Next() const { return next_; }

 private:
  SteadyClock::duration period_;
  SteadyClock::time_point next_;
};

}  // namespace Kyv::Desktop
