// The one piece of mutable global state: the flag word that signal
// handlers set. Handlers only set bits; the program examines them at its
// own points (the console's break examination, key reads, waits).
#pragma once

#include <signal.h>

namespace console {

inline constexpr int kHandledSignals[] = {SIGINT,   SIGQUIT, SIGTERM, SIGHUP,
                                          SIGWINCH, SIGTSTP, SIGCONT};
inline constexpr int kHandledSignalCount = sizeof kHandledSignals / sizeof kHandledSignals[0];

// The program's handlers, one instance per program: SIGINT and SIGQUIT set
// the pending break, SIGTERM and SIGHUP ask for the end, SIGWINCH notes a
// resize, SIGTSTP asks for a stop and SIGCONT notes that the program was
// continued. A SIGTSTP ignored at start stays ignored (whoever started the
// program cannot continue it). No SA_RESTART, so a blocking read or wait returns early and the
// caller can examine the flag. SIGPIPE is ignored, so that a closed
// standard output fails a write instead of ending the program before its
// terminal modes are back. The dispositions found at start come back at
// destruction.
class SignalHandlers {
 public:
  SignalHandlers();  // installs
  ~SignalHandlers();
  SignalHandlers(const SignalHandlers&) = delete;
  SignalHandlers& operator=(const SignalHandlers&) = delete;

  // The signals whose dispositions the program changes (the handled ones,
  // SIGPIPE, and SIGCHLD while it waits for a child), and those of them
  // that were ignored when the program started: a child started by the
  // program gets these ignored and the others at their defaults, so that
  // it finds what the program found.
  const sigset_t& changed() const { return changed_; }
  const sigset_t& ignored_at_start() const { return ignored_at_start_; }

 private:
  struct sigaction previous_[kHandledSignalCount];
  struct sigaction previous_pipe_;
  sigset_t changed_;
  sigset_t ignored_at_start_;
};

bool BreakPending();
void ClearBreak();
bool TerminationPending();
// The signal of the last termination request (SIGTERM or SIGHUP), 0 if none.
int TerminationSignal();
// True once per resize.
bool TakeResize();
// True once per stop request (SIGTSTP), and once per continue (SIGCONT).
bool TakeStop();
bool TakeContinue();
// Stops the program as SIGTSTP's default action does (a process group
// without a parent in the session to continue it is not stopped) and
// returns once it has been continued.
void StopProgram();
// True while any flag is set (break, termination, resize, stop, continue),
// without taking it.
bool SignalFlagsSet();
// Sets a bit as a handler would (for tests and for the break examination).
void RaiseBreakForTest();

// The set of the handled signals.
sigset_t HandledSignalSet();

// Holds the handled signals off for its lifetime (for example while an
// escape sequence is being written, or while the terminal's modes and the
// dispositions change together), delivering them afterwards.
class SignalHold {
 public:
  SignalHold();
  // The handled signals and the extra one (SIGCHLD while waiting for a child).
  explicit SignalHold(int extra);
  ~SignalHold();
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;

  // The mask for a wait (ppoll, sigsuspend) that lets the held signals in
  // only while it waits: the mask before the hold, less the held signals,
  // so that a wait lets them in also under an outer hold (no wait is ever
  // made with them held).
  const sigset_t& wait_mask() const { return wait_mask_; }

 private:
  void Hold(const sigset_t& held);

  sigset_t saved_;
  sigset_t wait_mask_;
};

}  // namespace console
