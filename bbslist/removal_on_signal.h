// The hidden temporary file of an import removed when a signal ends the
// program. A handler may call only async-signal-safe functions, so the
// path is prepared beforehand; the handler unlinks it and then lets the
// signal's default action (the disposition found at the start) end the
// program, so that the exit status still names the signal.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>

namespace bbslist {

// The signals whose default action ends the program and which can be
// caught: those console::EndsTheProgram names (the crash signals and the
// real-time ones among them), and SIGHUP, SIGINT, SIGQUIT, SIGTERM,
// SIGPIPE and SIGXFSZ, which the programs on a terminal handle or ignore.
// A signal ignored at the start stays ignored (as under nohup).
bool RemovesOnSignal(int signo);

// A crash signal removes the file only when it was sent from outside
// (kill, sigqueue, tgkill by another process: a signal code of 0 or
// less), which is no fault of the program's. A real fault, raised by the
// processor or by the program itself (abort), ends the program as it
// would without the handler, leaving the file as the fault found it.
bool SentFromOutside(int code, pid_t sender, pid_t self);

// One instance at a time: installs the handlers at construction and puts
// the dispositions found back at destruction. Arm and Disarm run with the
// ending signals held, so that the handler never sees a half-written path
// and a rename or an unlink is never raced by it.
class RemovalOnSignal {
 public:
  RemovalOnSignal();
  ~RemovalOnSignal();
  RemovalOnSignal(const RemovalOnSignal&) = delete;
  RemovalOnSignal& operator=(const RemovalOnSignal&) = delete;

  // The longest path the handler can hold.
  static std::size_t Capacity();
  // From now on an ending signal removes path (at most Capacity() bytes).
  void Arm(const std::string& path);
  // No file to remove any longer.
  void Disarm();

 private:
  struct sigaction previous_[NSIG];
};

// Holds the ending signals off for its lifetime, delivering them after.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t saved_;
};

}  // namespace bbslist
