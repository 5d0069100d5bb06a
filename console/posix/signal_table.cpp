/*
 * Classifies signal numbers by their row's role or default action, with real-time signals, which
 * have no row, recognised by range, and gathers the matches into sets, two of which are built
 * once, on first use.
 */
#include "console/posix/signal_table.h"

namespace console {

namespace {

template <typename Member>
sigset_t SetOf(Member member) {
  sigset_t set;
  sigemptyset(&set);
  for (int signo = 1; signo < NSIG; ++signo) {
    if (member(signo)) sigaddset(&set, signo);
  }
  return set;
}

}  // namespace

bool IsRealTimeSignal(int signo) { return signo >= SIGRTMIN && signo <= SIGRTMAX; }

bool IsHandledSignal(int signo) {
  const SignalRow* row = FindSignal(signo);
  return row != nullptr && IsHandledRole(row->role);
}

bool IsCrashSignal(int signo) { return HasRole(signo, SignalRole::kCrash); }

bool EndsTheProgram(int signo) {
  if (IsRealTimeSignal(signo)) return true;
  const SignalRow* row = FindSignal(signo);
  return row != nullptr && IsEndingRole(row->role);
}

bool EndsAProcessByDefault(int signo) {
  if (IsRealTimeSignal(signo)) return true;
  const SignalRow* row = FindSignal(signo);
  return row != nullptr && EndsByDefault(row->default_action);
}

bool StaysIgnored(int signo) {
  // SIGINT is settled here by kTerminate, SIGTSTP only by kStop below, and SIGWINCH by neither.
  if (EndsAProcessByDefault(signo)) return true;
  const SignalRow* row = FindSignal(signo);
  return row != nullptr && row->default_action == DefaultAction::kStop;
}

sigset_t HandledSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const SignalRow& row : kSignalTable) {
    if (IsHandledRole(row.role)) sigaddset(&set, row.signo);
  }
  return set;
}

const sigset_t& HeldSignalSet() {
  static const sigset_t held = SetOf([](int signo) {
    // SIGTERM enters as handled and SIGUSR1 as ending; SIGSEGV ends the program too but drops out
    // as a crash signal.
    return IsHandledSignal(signo) || (EndsTheProgram(signo) && !IsCrashSignal(signo));
  });
  return held;
}

const sigset_t& DefaultEndingSignalSet() {
  static const sigset_t set = SetOf(EndsAProcessByDefault);
  return set;
}

bool Ignored(const struct sigaction& action) {
  // sa_handler has a meaning only without SA_SIGINFO; with it the handler is in sa_sigaction,
  // which may share the same storage.
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

}  // namespace console
