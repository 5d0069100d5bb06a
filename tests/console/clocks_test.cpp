// The millisecond wait on the monotonic clock: never shorter than asked,
// also when signals arrive in between, and the break stays pending.
#include "console/clocks.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "console/signals.h"

namespace console {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

milliseconds TimeOf(std::uint16_t ms) {
  MonotonicClock clock;
  const auto start = steady_clock::now();
  clock.DelayMs(ms);
  return std::chrono::duration_cast<milliseconds>(steady_clock::now() - start);
}

TEST(MonotonicClock, WaitsAtLeastTheTimeAsked) {
  for (std::uint16_t ms : {1, 20, 120, 1001}) {
    SCOPED_TRACE(ms);
    EXPECT_GE(TimeOf(ms), milliseconds(ms));
  }
}

// 0 is no wait at all (the bound is loose: it only tells 0 from a real
// wait of the 16-bit range).
TEST(MonotonicClock, ZeroReturnsAtOnce) { EXPECT_LT(TimeOf(0), milliseconds(20)); }

// Signals arriving during the wait (break, resize; the program's handlers
// are installed without SA_RESTART) neither cut it short nor are acted on:
// the break is still pending afterwards, for the next write or key read.
TEST(MonotonicClock, SignalsDoNotShortenTheWaitAndTheBreakStaysPending) {
  SignalHandlers handlers;
  ClearBreak();
  const pthread_t waiter = pthread_self();
  std::thread interrupter([waiter] {
    for (int signo : {SIGWINCH, SIGINT, SIGWINCH}) {
      std::this_thread::sleep_for(milliseconds(40));
      pthread_kill(waiter, signo);
    }
  });
  const milliseconds took = TimeOf(300);
  interrupter.join();
  EXPECT_GE(took, milliseconds(300));
  EXPECT_TRUE(BreakPending());
  ClearBreak();
  TakeResize();
}

TEST(RecordingClock, NotesEveryWaitAndCallsTheObserver) {
  RecordingClock clock;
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
