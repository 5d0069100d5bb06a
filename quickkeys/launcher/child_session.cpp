#include "quickkeys/launcher/child_session.h"

#include "console/posix/signals.h"

namespace quickkeys::launcher {

namespace {

struct sigaction Ignored() {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  return action;
}

}  // namespace

ChildSession::ChildSession(console::Console& console) : console_(console) {
  // Setting SIG_IGN drops a break that is pending: it was the program's,
  // made before the child was asked for, and is not carried over.
  const console::SignalHold hold;
  start_modes_.emplace(console_);
  const struct sigaction ignored = Ignored();
  sigaction(SIGINT, &ignored, &saved_interrupt_);
  sigaction(SIGQUIT, &ignored, &saved_quit_);
}

ChildSession::~ChildSession() {
  const console::SignalHold hold;
  start_modes_.reset();
  sigaction(SIGINT, &saved_interrupt_, nullptr);
  sigaction(SIGQUIT, &saved_quit_, nullptr);
}

}  // namespace quickkeys::launcher
