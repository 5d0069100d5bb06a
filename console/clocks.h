// The millisecond wait: a clock interface, so that the screen effects can
// be paced by the real monotonic clock in the program and by a recording
// clock in tests.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "console/wait_points.h"

namespace console {

class Clock {
 public:
  virtual ~Clock() = default;
  // Returns after at least ms milliseconds; 0 returns at once. A break
  // or a resize does not cut the wait short, and the pending break is not
  // examined: it stays pending for the next write or key read. A
  // termination request ends the program from the wait (ProgramExit).
  virtual void DelayMs(std::uint16_t ms) = 0;
  // The time since some fixed point, to measure how long an operation took.
  virtual std::chrono::microseconds Now() const = 0;
};

// Waits on CLOCK_MONOTONIC for a deadline, so that a signal arriving in
// between neither shortens nor lengthens the wait, and a change of the
// system time does not affect it. The handled signals are let in only
// while it waits (ppoll), so a termination request that comes at any
// moment ends the wait at once.
class MonotonicClock final : public Clock {
 public:
  // Where the platform lets a process choose it (Linux), the slack the
  // kernel may add to a timed sleep is set to its least, so that a wait
  // ends as soon after its deadline as the platform allows.
  // wait_points: what acts on a stop request and a termination request
  // that comes while the wait waits (the console); without one, a
  // termination request ends the program and a stop waits for the next
  // examination.
  explicit MonotonicClock(WaitPoints* wait_points = nullptr);
  void DelayMs(std::uint16_t ms) override;
  std::chrono::microseconds Now() const override;

 private:
  WaitPoints* wait_points_;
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
