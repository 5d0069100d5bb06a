#include "console/posix/signals.h"

#include <atomic>
#include <csignal>

#include "console/posix/program_exit.h"

namespace console {

namespace {

enum : unsigned {
  kBreakBit = 1u << 0,
  kTerminateBit = 1u << 1,
  kResizeBit = 1u << 2,
  kStopBit = 1u << 3,
  kContinueBit = 1u << 4,
};

// The signal flag word: set by the handlers, taken by the program.
std::atomic<unsigned> g_signal_flags{0};
static_assert(std::atomic<unsigned>::is_always_lock_free);
// The signal of the last termination request.
std::atomic<int> g_termination_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnSignal(int signo) {
  switch (signo) {
    case SIGINT:
    case SIGQUIT:
      g_signal_flags.fetch_or(kBreakBit);
      break;
    case SIGWINCH:
      g_signal_flags.fetch_or(kResizeBit);
      break;
    case SIGTSTP:
      g_signal_flags.fetch_or(kStopBit);
      break;
    case SIGCONT:
      g_signal_flags.fetch_or(kContinueBit);
      break;
    default:
      g_termination_signal.store(signo);
      g_signal_flags.fetch_or(kTerminateBit);
      break;
  }
}

bool Ignored(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

}  // namespace

SignalHandlers::SignalHandlers() {
  sigemptyset(&changed_);
  sigemptyset(&ignored_at_start_);
  const SignalHold hold;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  for (int i = 0; i < kHandledSignalCount; ++i) {
    const int signo = kHandledSignals[i];
    sigaction(signo, nullptr, &previous_[i]);
    if (Ignored(previous_[i])) sigaddset(&ignored_at_start_, signo);
    if (signo == SIGTSTP && Ignored(previous_[i])) continue;
    sigaction(signo, &action, nullptr);
    sigaddset(&changed_, signo);
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &previous_pipe_);
  sigaddset(&changed_, SIGPIPE);
  if (Ignored(previous_pipe_)) sigaddset(&ignored_at_start_, SIGPIPE);
  struct sigaction child {};
  sigaction(SIGCHLD, nullptr, &child);
  sigaddset(&changed_, SIGCHLD);
  if (Ignored(child)) sigaddset(&ignored_at_start_, SIGCHLD);
}

SignalHandlers::~SignalHandlers() {
  const SignalHold hold;
  for (int i = 0; i < kHandledSignalCount; ++i)
    sigaction(kHandledSignals[i], &previous_[i], nullptr);
  sigaction(SIGPIPE, &previous_pipe_, nullptr);
}

bool BreakPending() { return (g_signal_flags.load() & kBreakBit) != 0; }
void ClearBreak() { g_signal_flags.fetch_and(~kBreakBit); }
bool TerminationPending() { return (g_signal_flags.load() & kTerminateBit) != 0; }
int TerminationSignal() { return g_termination_signal.load(); }
bool SignalFlagsSet() { return g_signal_flags.load() != 0; }
bool TakeResize() { return (g_signal_flags.fetch_and(~kResizeBit) & kResizeBit) != 0; }
bool TakeStop() { return (g_signal_flags.fetch_and(~kStopBit) & kStopBit) != 0; }
bool TakeContinue() { return (g_signal_flags.fetch_and(~kContinueBit) & kContinueBit) != 0; }

void StopProgram() {
  struct sigaction stop_default {};
  stop_default.sa_handler = SIG_DFL;
  sigemptyset(&stop_default.sa_mask);
  struct sigaction own {};
  sigaction(SIGTSTP, &stop_default, &own);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigset_t saved;
  sigprocmask(SIG_UNBLOCK, &stop, &saved);
  raise(SIGTSTP);  // the program stands still here until it is continued
  sigprocmask(SIG_SETMASK, &saved, nullptr);
  sigaction(SIGTSTP, &own, nullptr);
  TakeContinue();  // the continue that ended this stop
}
void RaiseBreakForTest() { g_signal_flags.fetch_or(kBreakBit); }

sigset_t HandledSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kHandledSignals) sigaddset(&set, s);
  return set;
}

SignalHold::SignalHold() { Hold(HandledSignalSet()); }

SignalHold::SignalHold(int extra) {
  sigset_t held = HandledSignalSet();
  sigaddset(&held, extra);
  Hold(held);
}

void SignalHold::Hold(const sigset_t& held) {
  sigprocmask(SIG_BLOCK, &held, &saved_);
  wait_mask_ = saved_;
  for (int signo = 1; signo < NSIG; ++signo) {
    if (sigismember(&held, signo) == 1) sigdelset(&wait_mask_, signo);
  }
}

SignalHold::~SignalHold() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }

int FinalExitCode(int code) {
  const sigset_t held = HandledSignalSet();
  sigprocmask(SIG_BLOCK, &held, nullptr);
  return TerminationPending() ? kExitBreak : code;
}

}  // namespace console
