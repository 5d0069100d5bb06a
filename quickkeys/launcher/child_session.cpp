/*
 * Makes the changes of terminal modes and signal dispositions inside the constructor and
 * destructor bodies, where a local hold covers both, and describes the child's start from the
 * handlers and the saved modes.
 */
#include "quickkeys/launcher/child_session.h"

#include "console/posix/signal_hold.h"
#include "console/posix/signal_table.h"

namespace quickkeys::launcher {

ChildSession::ChildSession(console::Console& console, const console::SignalHandlers& handlers)
    : handlers_(handlers) {
  const console::SignalHold hold(console::HeldSignalSet());
  start_modes_.emplace(console);
  child_run_.emplace();
}

ChildSession::~ChildSession() {
  const console::SignalHold hold(console::HeldSignalSet());
  // Left to member destruction, both would be undone after the hold has ended, and in reverse
  // order.
  start_modes_.reset();
  child_run_.reset();
}

console::ChildStart ChildSession::child_start() const {
  console::ChildStart start;
  start.signals = &handlers_;
  start.terminal = start_modes_->terminal();
  return start;
}

}  // namespace quickkeys::launcher
