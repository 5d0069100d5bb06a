// The millisecond wait: a clock interface, so that the screen effects can
// be paced by the real monotonic clock in the program and by a recording
// clock in tests.
#pragma once

#include <chrono>
#include <cstdint>

#include "console/platform/signal_flags.h"
#include "console/posix/cancellation_checks.h"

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

// CLOCK_MONOTONIC's time since its fixed point, for a deadline that needs
// no wait of the clock below (a child's grace period).
std::chrono::microseconds MonotonicNow();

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
  // signal_flags: the program's, looked at while the wait waits.
  // cancellation_checks: what acts on a stop request and a termination
  // request that comes meanwhile (the console); without one, a
  // termination request ends the program and a stop waits for the next
  // examination.
  explicit MonotonicClock(const SignalFlags& signal_flags,
                          CancellationChecks* cancellation_checks = nullptr);
  void DelayMs(std::uint16_t ms) override;
  std::chrono::microseconds Now() const override;

 private:
  const SignalFlags& signal_flags_;
  CancellationChecks* cancellation_checks_;
};

}  // namespace console
