// Handing the terminal to a child program, in one place. While a session
// lives the program steps aside as system(3) does: the terminal is in the
// modes it had when the program started, with the cursor shown, its
// default shape and the default colours, as a program started from the
// shell expects it (console::TerminalHandOver); the break signals are ignored by
// the program so that a break reaches the child alone, and an ending
// signal sent from outside is a termination request, which the program
// passes on to the child (console::SignalHandlers::ChildRun). The child is
// started with the dispositions the program found at its start and, when
// the program has the terminal's foreground, as its foreground group
// (child_start()).
// Each switch is made with the held signals held off, so that none lands
// between a change of the modes and the change of the dispositions. The
// destructor brings back the program's modes and its own signal
// handling, whichever way the child's run ended (after a termination
// request the start modes stay: the program is about to end).
#pragma once

#include <optional>

#include "console/console.h"
#include "console/posix/child_process.h"
#include "console/posix/signals.h"

namespace quickkeys::launcher {

class ChildSession {
 public:
  // The console repaints from scratch afterwards: the child may leave
  // anything on the terminal.
  ChildSession(console::Console& console, const console::SignalHandlers& handlers);
  ~ChildSession();
  ChildSession(const ChildSession&) = delete;
  ChildSession& operator=(const ChildSession&) = delete;

  // How a child of this session is started.
  console::ChildStart child_start() const;

 private:
  const console::SignalHandlers& handlers_;
  std::optional<console::TerminalHandOver> start_modes_;
  std::optional<console::SignalHandlers::ChildRun> child_run_;
};

}  // namespace quickkeys::launcher
