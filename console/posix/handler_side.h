// What the program's side needs of the handlers' side (handler_side.cpp):
// the handlers SignalHandlers installs, the state they reach that the
// installation fills in, and the flag word they set, which
// PosixSignalFlags takes. For console/posix alone; the programs use
// signals.h and posix_signal_flags.h.
#pragma once

#include <signal.h>

namespace console {

// SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP, SIGCONT: sets the
// signal's flag.
extern "C" void OnHandledSignal(int signo);
// A signal that EndsTheProgram: puts the terminal back and ends the
// program by it (while a child runs, one sent from outside asks for the
// end instead).
extern "C" void OnEndingSignal(int signo, siginfo_t* info, void* context);
// SIGCHLD while a child runs: nothing but the end of a wait.
extern "C" void OnChildEvent(int signo);

// The disposition signo had at start, which an ending signal ends the
// program with; filled in as the program installs its own.
struct sigaction& StartAction(int signo);
// Set while the terminal is handed over to a child (ChildRun).
void MarkChildRuns(bool runs);

// Ends the program by signo with the disposition found at start: the
// default action (the exit status says signo, a core is dumped where the
// action does so), or a runtime's handler. For a fault the processor
// raised (fault), returning to the faulting instruction raises it again;
// a signal that was sent is raised anew.
void EndBySignal(int signo, bool fault);

// The signal flag word, set by the handlers and read and taken by
// PosixSignalFlags alone: its bits, its loads and its atomic clears.
enum SignalFlagBit : unsigned {
  kBreakFlag = 1u << 0,        // SIGINT, SIGQUIT
  kTerminationFlag = 1u << 1,  // a termination request
  kResizeFlag = 1u << 2,       // SIGWINCH
  kStopFlag = 1u << 3,         // SIGTSTP
  kContinueFlag = 1u << 4,     // SIGCONT
};
// The flag word as it stands.
unsigned SignalFlagWord();
// Clears flags in the word at once; returns the word as it was.
unsigned TakeSignalFlags(unsigned flags);
// The signal of the first termination request, 0 if none.
int FirstTerminationSignal();
// A termination request by signo (the first names the signal): made by the
// handlers, and by the program for a terminal that has hung up.
void RequestTermination(int signo);

}  // namespace console
