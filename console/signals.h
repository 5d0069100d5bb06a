// The one piece of mutable global state: the flag word that signal
// handlers set. Handlers only set bits; the program examines them at its
// own points (the console's break examination, key reads, waits).
#pragma once

#include <signal.h>

namespace console {

inline constexpr int kHandledSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGWINCH};
inline constexpr int kHandledSignalCount = sizeof kHandledSignals / sizeof kHandledSignals[0];

// The program's handlers, one instance per program: SIGINT and SIGQUIT set
// the pending break, SIGTERM and SIGHUP ask for the end, SIGWINCH notes a
// resize. No SA_RESTART, so a blocking read or wait returns early and the
// caller can examine the flag. The dispositions found at start come back
// on Withdraw and at destruction.
class SignalHandlers {
 public:
  SignalHandlers();  // installs
  ~SignalHandlers();
  SignalHandlers(const SignalHandlers&) = delete;
  SignalHandlers& operator=(const SignalHandlers&) = delete;

  void Withdraw();   // the dispositions of the program's start again
  void Reinstall();  // the program's own handlers again

 private:
  struct sigaction previous_[kHandledSignalCount];
  bool installed_ = false;
};

bool BreakPending();
void ClearBreak();
bool TerminationPending();
// True once per resize.
bool TakeResize();
// Sets a bit as a handler would (for tests and for the break examination).
void RaiseBreakForTest();

// Holds the handled signals off for its lifetime (for example while an
// escape sequence is being written), delivering them afterwards.
class SignalHold {
 public:
  SignalHold();
  ~SignalHold();
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;

 private:
  sigset_t saved_;
};

}  // namespace console
