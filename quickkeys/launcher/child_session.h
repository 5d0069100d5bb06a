// While a child program runs, the program steps aside as system(3) does:
// its own signal handlers are withdrawn, the break signals (SIGINT,
// SIGQUIT) are ignored by the program so that a break reaches the child
// alone, and the terminal is in the modes it had when the program started.
// The destructor brings back raw mode and the program's own break
// handling, whichever way the child's run ended.
#pragma once

#include <signal.h>

#include "console/signals.h"
#include "console/terminal.h"

namespace launcher {

class ChildSession {
 public:
  ChildSession(console::SignalHandlers& handlers, console::Terminal& terminal);
  ~ChildSession();
  ChildSession(const ChildSession&) = delete;
  ChildSession& operator=(const ChildSession&) = delete;

 private:
  console::SignalHandlers& handlers_;
  console::Terminal& terminal_;
  struct sigaction saved_interrupt_ {};
  struct sigaction saved_quit_ {};
};

}  // namespace launcher
