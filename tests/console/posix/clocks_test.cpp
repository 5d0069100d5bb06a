// The millisecond wait on the monotonic clock: never shorter than asked,
// also when signals arrive in between, and the break stays pending.
#include "console/posix/clocks.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "console/posix/posix_signal_flags.h"
#include "console/posix/signals.h"
#include "tests/doubles/recording_clock.h"

namespace console {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

milliseconds TimeOf(std::uint16_t ms, const SignalFlags& signal_flags) {
  MonotonicClock clock(signal_flags);
  const auto start = steady_clock::now();
  clock.DelayMs(ms);
  return std::chrono::duration_cast<milliseconds>(steady_clock::now() - start);
}

TEST(MonotonicClock, WaitsAtLeastTheTimeAsked) {
  constexpr std::uint16_t kWaits[] = {1, 20, 120, 1001};
  const PosixSignalFlags signal_flags;
  for (const std::uint16_t ms : kWaits) {
    SCOPED_TRACE(ms);
    EXPECT_GE(TimeOf(ms, signal_flags), milliseconds(ms));
  }
}

#ifdef RUSAGE_THREAD
// Times this thread gave up the processor of its own accord (it slept or
// blocked); being preempted on a busy machine does not count.
long VoluntarySwitches() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_nvcsw;
}
#endif

// 0 is no wait at all: the thread never blocks in it, however slow the
// machine. A wait of 1 ms blocks, which shows that the count sees waits;
// where it does not (a user-mode emulator may not pass the count on), the
// count can show nothing.
TEST(MonotonicClock, ZeroDoesNotBlock) {
#ifdef RUSAGE_THREAD
  const PosixSignalFlags signal_flags;
  MonotonicClock clock(signal_flags);
  const long at_start = VoluntarySwitches();
  clock.DelayMs(1);
  if (VoluntarySwitches() == at_start) GTEST_SKIP() << "the switch count does not see waits here";
  clock.DelayMs(0);
  const long before = VoluntarySwitches();
  for (int i = 0; i < 100; ++i) clock.DelayMs(0);
  EXPECT_EQ(VoluntarySwitches(), before);
#else
  GTEST_SKIP() << "no per-thread context switch count on this platform";
#endif
}

// Signals arriving during the wait (break, resize; the program's handlers
// are installed without SA_RESTART) neither cut it short nor are acted on:
// the break is still pending afterwards, for the next write or key read.
// On a loaded machine the interrupter may send after the wait's deadline;
// such a trial proves nothing and is repeated with a longer wait.
TEST(MonotonicClock, SignalsDoNotShortenTheWaitAndTheBreakStaysPending) {
  SignalHandlers handlers;
  PosixSignalFlags signal_flags;
  bool all_within_the_wait = false;
  for (std::uint16_t ms = 300; !all_within_the_wait && ms <= 9600; ms *= 2) {
    SCOPED_TRACE(ms);
    signal_flags.ClearBreak();
    const pthread_t waiter = pthread_self();
    const auto deadline = steady_clock::now() + milliseconds(ms);
    std::thread interrupter([waiter, ms, deadline, &all_within_the_wait] {
      all_within_the_wait = true;
      for (int signo : {SIGWINCH, SIGINT, SIGWINCH}) {
        std::this_thread::sleep_for(milliseconds(ms / 8));
        pthread_kill(waiter, signo);
        if (steady_clock::now() >= deadline) all_within_the_wait = false;
      }
    });
    const milliseconds took = TimeOf(ms, signal_flags);
    interrupter.join();
    EXPECT_GE(took, milliseconds(ms));
    EXPECT_TRUE(signal_flags.BreakPending());
    signal_flags.ClearBreak();
    signal_flags.TakeResize();
  }
  EXPECT_TRUE(all_within_the_wait) << "no trial had its signals sent within the wait";
}

TEST(RecordingClock, NotesEveryWaitAndCallsTheObserver) {
  test_doubles::RecordingClock clock;
  int observed = 0;
  clock.DelayMs(20);
  clock.set_observer([&](std::uint16_t ms) { observed += ms; });
  clock.DelayMs(0);
  clock.DelayMs(7);
  EXPECT_EQ(clock.waits(), (std::vector<std::uint16_t>{20, 0, 7}));
  EXPECT_EQ(observed, 7);
}

}  // namespace
}  // namespace console
