/*
 * Waits for an absolute deadline on the monotonic clock or, in the recording clock, only adds the
 * waits up.
 */
#include "console/clocks.h"

#include <cerrno>
#include <ctime>

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace console {

namespace {

constexpr long kNanosecondsPerMillisecond = 1'000'000;
constexpr long kNanosecondsPerSecond = 1'000'000'000;
#ifdef __linux__
// A slack of 0 would restore the default instead, so 1 is the least that can be set.
constexpr unsigned long kLeastTimerSlackNs = 1;
#endif

}  // namespace

MonotonicClock::MonotonicClock() {
#ifdef __linux__
  prctl(PR_SET_TIMERSLACK, kLeastTimerSlackNs, 0, 0, 0);
#endif
}

void MonotonicClock::DelayMs(std::uint16_t ms) {
  if (ms == 0) return;
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  // Both nanosecond parts are below one second, so one carry is enough: 1250 ms from 5.9 s gives 6
  // s and 1,150,000,000 ns, which becomes 7.15 s.
  deadline.tv_sec += ms / 1000;
  deadline.tv_nsec += static_cast<long>(ms % 1000) * kNanosecondsPerMillisecond;
  if (deadline.tv_nsec >= kNanosecondsPerSecond) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= kNanosecondsPerSecond;
  }
  // clock_nanosleep returns the error number itself (EINTR after a signal);
  // the deadline stays, so the wait simply goes on.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}

std::chrono::microseconds MonotonicClock::Now() const {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::chrono::seconds(now.tv_sec) +
         std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::nanoseconds(now.tv_nsec));
}

void RecordingClock::DelayMs(std::uint16_t ms) {
  waits_.push_back(ms);
  now_ += std::chrono::milliseconds(ms);
  // Called last, so the observer already sees this wait in waits() and Now().
  if (observer_) observer_(ms);
}

}  // namespace console
