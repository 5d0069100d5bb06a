// While a child program runs, the program steps aside as system(3) does:
// the break signals (SIGINT, SIGQUIT) are ignored by the program so that a
// break reaches the child alone, and the terminal is in the modes it had
// when the program started, with the cursor shown, its default shape and
// the default colours, as a program started from the shell expects it.
// The program's handlers for a termination request stay, so that it can
// pass the request on to the child.
// Each switch is made with the handled signals held off, so that none
// lands between a change of the modes and the change of the dispositions.
// The destructor brings back the program's modes and its own break
// handling, whichever way the child's run ended (after a termination
// request the start modes stay: the program is about to end).
#pragma once

#include <signal.h>

#include <optional>

#include "console/console.h"

namespace quickkeys::launcher {

class ChildSession {
 public:
  // The console repaints from scratch afterwards: the child may leave
  // anything on the terminal.
  explicit ChildSession(console::Console& console);
  ~ChildSession();
  ChildSession(const ChildSession&) = delete;
  ChildSession& operator=(const ChildSession&) = delete;

 private:
  console::Console& console_;
  std::optional<console::StartModes> start_modes_;
  struct sigaction saved_interrupt_ {};
  struct sigaction saved_quit_ {};
};

}  // namespace quickkeys::launcher
