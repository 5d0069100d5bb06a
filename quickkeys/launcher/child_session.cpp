#include "quickkeys/launcher/child_session.h"

namespace quickkeys::launcher {

namespace {

struct sigaction Ignored() {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  return action;
}

}  // namespace

ChildSession::ChildSession(console::SignalHandlers& handlers, console::Terminal& terminal)
    : handlers_(handlers), terminal_(terminal) {
  {
    // Held off while the dispositions change: a break in between is
    // neither lost to the default action (the end of the program) nor kept
    // for later; setting SIG_IGN drops one that is pending.
    const console::SignalHold hold;
    handlers_.Withdraw();
    const struct sigaction ignored = Ignored();
    sigaction(SIGINT, &ignored, &saved_interrupt_);
    sigaction(SIGQUIT, &ignored, &saved_quit_);
  }
  if (terminal_.IsTerminal()) terminal_.Write(kChildScreenReset);
  terminal_.SuspendModes();
}

ChildSession::~ChildSession() {
  terminal_.ResumeModes();
  const console::SignalHold hold;
  sigaction(SIGINT, &saved_interrupt_, nullptr);
  sigaction(SIGQUIT, &saved_quit_, nullptr);
  handlers_.Reinstall();
}

}  // namespace quickkeys::launcher
