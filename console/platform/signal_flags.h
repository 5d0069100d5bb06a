// The signals that came, as the program takes them at its own points (the
// console's break examination, the key read, the waits of the terminal,
// the clock, a child's run and the files): what the handlers noted, and
// the stop a stop request asks for. An interface, so that each of them is
// handed the program's one set of flags, made in main (PosixSignalFlags,
// posix_signal_flags.h), and a test may hand in flags of its own.
#pragma once

namespace console {

class SignalFlags {
 public:
  virtual ~SignalFlags() = default;

  // A break (SIGINT, SIGQUIT) stays pending until cleared.
  virtual bool BreakPending() const = 0;
  virtual void ClearBreak() = 0;
  // A termination request came (SIGTERM, SIGHUP, an ending signal sent
  // while a child ran, a terminal that hung up); it is never taken back.
  virtual bool TerminationPending() const = 0;
  // The signal of the first termination request, 0 if none.
  virtual int TerminationSignal() const = 0;
  // The terminal has hung up (the link dropped): a termination request as
  // SIGHUP makes, whatever SIGHUP's disposition, since nothing can be
  // drawn or read any more. Made by the program's side of the terminal.
  virtual void RequestTerminationForHangUp() = 0;
  // True once per resize (SIGWINCH).
  virtual bool TakeResize() = 0;
  // True once per stop request (SIGTSTP), and once per continue (SIGCONT).
  virtual bool TakeStop() = 0;
  virtual bool TakeContinue() = 0;
  // True while any flag is set (break, termination, resize, stop,
  // continue), without taking it.
  virtual bool AnySet() const = 0;
  // Stops the program as SIGTSTP's default action does (a process group
  // without a parent in the session to continue it is not stopped) and
  // returns once it has been continued, that continue taken.
  virtual void StopProgram() = 0;
};

}  // namespace console
