// A clock for tests and offline tools: it does not wait.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "console/posix/clocks.h"

namespace test_doubles {

// Does not wait: notes every wait asked for and calls an observer, if one
// is set, at each (for tests that look at the state between the steps).
// Its time is the sum of the waits and of what Advance adds (for tests of
// work that takes time, such as a write to a slow terminal).
class RecordingClock final : public console::Clock {
 public:
  using Observer = std::function<void(std::uint16_t ms)>;

  void DelayMs(std::uint16_t ms) override;
  std::chrono::microseconds Now() const override { return now_; }
  void Advance(std::chrono::microseconds by) { now_ += by; }
  void set_observer(Observer observer) { observer_ = std::move(observer); }
  const std::vector<std::uint16_t>& waits() const { return waits_; }

 private:
  std::vector<std::uint16_t> waits_;
  Observer observer_;
  std::chrono::microseconds now_{0};
};

}  // namespace test_doubles
