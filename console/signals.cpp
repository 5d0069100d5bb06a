/*
 * Reduces the handled signals to bits in one atomic word, which the program polls and clears
 * through small functions. SignalHandlers saves the dispositions it replaces and puts them back.
 * SignalHold and FinalExitCode block the same signals in the process mask, so one that arrives
 * meanwhile stays pending.
 */
#include "console/signals.h"

#include "console/program_exit.h"

#include <atomic>
#include <csignal>

namespace console {

namespace {

enum : unsigned {
  kBreakBit = 1u << 0,
  kTerminateBit = 1u << 1,
  kResizeBit = 1u << 2,
};

// The signal flag word: set by the handlers, taken by the program.
std::atomic<unsigned> g_signal_flags{0};
// A lock inside the atomic could deadlock if a signal interrupted the code holding it.
static_assert(std::atomic<unsigned>::is_always_lock_free);

extern "C" void OnSignal(int signo) {
  switch (signo) {
    case SIGINT:
    case SIGQUIT:
      g_signal_flags.fetch_or(kBreakBit);
      break;
    case SIGWINCH:
      g_signal_flags.fetch_or(kResizeBit);
      break;
    default:
      g_signal_flags.fetch_or(kTerminateBit);
      break;
  }
}

}  // namespace

SignalHandlers::SignalHandlers() { Reinstall(); }

SignalHandlers::~SignalHandlers() { Withdraw(); }

void SignalHandlers::Reinstall() {
  // A second install would save OnSignal itself as the previous disposition and lose the one found
  // at start.
  if (installed_) return;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  for (int i = 0; i < kHandledSignalCount; ++i) sigaction(kHandledSignals[i], &action, &previous_[i]);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &previous_pipe_);
  installed_ = true;
}

void SignalHandlers::Withdraw() {
  if (!installed_) return;
  for (int i = 0; i < kHandledSignalCount; ++i) sigaction(kHandledSignals[i], &previous_[i], nullptr);
  sigaction(SIGPIPE, &previous_pipe_, nullptr);
  installed_ = false;
}

bool BreakPending() { return (g_signal_flags.load() & kBreakBit) != 0; }
void ClearBreak() { g_signal_flags.fetch_and(~kBreakBit); }
bool TerminationPending() { return (g_signal_flags.load() & kTerminateBit) != 0; }
bool SignalFlagsSet() { return g_signal_flags.load() != 0; }
// Testing and clearing in one atomic step loses no resize that arrives in between.
bool TakeResize() { return (g_signal_flags.fetch_and(~kResizeBit) & kResizeBit) != 0; }
void RaiseBreakForTest() { g_signal_flags.fetch_or(kBreakBit); }

SignalHold::SignalHold() {
  sigset_t held;
  sigemptyset(&held);
  for (int s : kHandledSignals) sigaddset(&held, s);
  sigprocmask(SIG_BLOCK, &held, &saved_);
}

SignalHold::~SignalHold() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }

// The signals stay blocked after the return, so none can set the terminate bit once it has been
// tested.
int FinalExitCode(int code) {
  sigset_t held;
  sigemptyset(&held);
  for (int s : kHandledSignals) sigaddset(&held, s);
  sigprocmask(SIG_BLOCK, &held, nullptr);
  return TerminationPending() ? kExitBreak : code;
}

}  // namespace console
