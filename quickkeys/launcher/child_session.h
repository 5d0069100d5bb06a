// While a child program runs, the program steps aside as system(3) does:
// its own signal handlers are withdrawn, the break signals (SIGINT,
// SIGQUIT) are ignored by the program so that a break reaches the child
// alone, and the terminal is in the modes it had when the program started,
// with the cursor shown, its default shape and the default colours, as a
// program started from the shell expects it.
// The destructor brings back raw mode and the program's own break
// handling, whichever way the child's run ended.
#pragma once

#include <signal.h>

#include "console/console.h"
#include "console/signals.h"

namespace launcher {

class ChildSession {
 public:
  // The caller repaints from scratch afterwards (Console::Invalidate):
  // the child may leave anything on the terminal.
  ChildSession(console::SignalHandlers& handlers, console::Console& console);
  ~ChildSession();
  ChildSession(const ChildSession&) = delete;
  ChildSession& operator=(const ChildSession&) = delete;

 private:
  console::SignalHandlers& handlers_;
  console::Console& console_;
  struct sigaction saved_interrupt_ {};
  struct sigaction saved_quit_ {};
};

}  // namespace launcher
