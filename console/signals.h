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
// caller can examine the flag. SIGPIPE is ignored, so that a closed
// standard output fails a write instead of ending the program before its
// terminal modes are back. The dispositions found at start come back on
// Withdraw and at destruction.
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
  struct sigaction previous_pipe_;
  bool installed_ = false;
};

bool BreakPending();
void ClearBreak();
bool TerminationPending();
// True once per resize.
bool TakeResize();
// True while any flag is set (break, termination or resize), without taking it.
bool SignalFlagsSet();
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

  // The mask in force before the hold, for a wait (ppoll) that lets the
  // signals in only while it waits.
  const sigset_t& previous_mask() const { return saved_; }

 private:
  sigset_t saved_;
};

}  // namespace console
