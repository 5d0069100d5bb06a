// The millisecond wait: a clock interface, so that the screen effects can
// be paced by the real monotonic clock in the program and by a recording
// clock in tests.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace console {

class Clock {
 public:
  virtual ~Clock() = default;
  // Returns after at least ms milliseconds; 0 returns at once. Signals do
  // not cut the wait short, and the pending break is not examined: it
  // stays pending for the next write or key read.
  virtual void DelayMs(std::uint16_t ms) = 0;
  // The time since some fixed point, to measure how long an operation took.
  virtual std::chrono::microseconds Now() const = 0;
};

// Sleeps on CLOCK_MONOTONIC to an absolute deadline, so that a signal
// arriving in between neither shortens nor lengthens the wait, and a change
// of the system time does not affect it.
class MonotonicClock final : public Clock {
 public:
  // Where the platform lets a process choose it (Linux), the slack the
  // kernel may add to a timed sleep is set to its least, so that a wait
  // ends as soon after its deadline as the platform allows.
  MonotonicClock();
  void DelayMs(std::uint16_t ms) override;
  std::chrono::microseconds Now() const override;
};

// Does not wait: notes every wait asked for and calls an observer, if one
// is set, at each (for tests that look at the state between the steps).
// Its time is the sum of the waits and of what Advance adds (for tests of
// work that takes time, such as a write to a slow terminal).
class RecordingClock final : public Clock {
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

}  // namespace console
