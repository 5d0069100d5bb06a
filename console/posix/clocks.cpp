/*
 * Turns a delay into a fixed deadline on CLOCK_MONOTONIC and sleeps towards it in a loop. The
 * handled signals are held from before the first flag test and let in by ppoll's mask, so a
 * request that comes between test and sleep still ends the sleep. Each round looks at termination
 * first, then works out afresh what is left.
 */
#include "console/posix/clocks.h"

#include <poll.h>

#include <cerrno>
#include <ctime>

#include "console/posix/program_exit.h"
#include "console/posix/signal_hold.h"
#include "console/posix/signal_table.h"

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace console {

namespace {

constexpr long kNanosecondsPerMillisecond = 1'000'000;
constexpr long kNanosecondsPerSecond = 1'000'000'000;
#ifdef __linux__
// Not 0, which would ask the kernel for the default slack again.
constexpr unsigned long kLeastTimerSlackNs = 1;
#endif

}  // namespace

MonotonicClock::MonotonicClock(const SignalFlags& signal_flags,
                               CancellationChecks* cancellation_checks)
    : signal_flags_(signal_flags), cancellation_checks_(cancellation_checks) {
#ifdef __linux__
  prctl(PR_SET_TIMERSLACK, kLeastTimerSlackNs, 0, 0, 0);
#endif
}

void MonotonicClock::DelayMs(std::uint16_t ms) {
  // Returns before any flag is looked at, so a zero delay never ends the program.
  if (ms == 0) return;
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += ms / 1000;
  deadline.tv_nsec += static_cast<long>(ms % 1000) * kNanosecondsPerMillisecond;
  // Both parts are below one second, so one carry is enough: 0.5 s plus 999 ms gives 1,499,000,000
  // ns, kept as 1 s and 499,000,000 ns.
  if (deadline.tv_nsec >= kNanosecondsPerSecond) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= kNanosecondsPerSecond;
  }
  const SignalHold hold(HeldSignalSet());
  for (;;) {
    if (cancellation_checks_ != nullptr) cancellation_checks_->ExamineTermination();
    if (signal_flags_.TerminationPending()) throw ProgramExit{kExitBreak};
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    timespec left{deadline.tv_sec - now.tv_sec, deadline.tv_nsec - now.tv_nsec};
    // Borrows a second: 12.1 s less 11.9 s is 1 s and -800,000,000 ns, which becomes 0 s and
    // 200,000,000 ns. A deadline already passed leaves tv_sec negative.
    if (left.tv_nsec < 0) {
      left.tv_sec -= 1;
      left.tv_nsec += kNanosecondsPerSecond;
    }
    if (left.tv_sec < 0 || (left.tv_sec == 0 && left.tv_nsec == 0)) return;
    // A signal ends the wait early (EINTR); the deadline stays, so after
    // the flags are looked at the wait goes on.
    ppoll(nullptr, 0, &left, &hold.wait_mask());
  }
}

std::chrono::microseconds MonotonicNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::duration_cast<std::chrono::microseconds>(
                                                std::chrono::nanoseconds(now.tv_nsec));
}

std::chrono::microseconds MonotonicClock::Now() const { return MonotonicNow(); }

}  // namespace console
