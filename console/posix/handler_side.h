// What the program's side needs of the handlers' side (handler_side.cpp):
// the handlers SignalHandlers installs, and the state they reach that the
// installation fills in. For console/posix alone; the programs use
// signals.h.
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

}  // namespace console
