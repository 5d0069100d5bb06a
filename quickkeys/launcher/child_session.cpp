#include "quickkeys/launcher/child_session.h"

namespace launcher {

namespace {

struct sigaction Ignored() {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  return action;
}

}  // namespace

ChildSession::ChildSession(console::SignalHandlers& handlers, console::Console& console)
    : handlers_(handlers), console_(console) {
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
  console_.HandOverTerminal();
}

ChildSession::~ChildSession() {
  console_.TakeBackTerminal();
  const console::SignalHold hold;
  sigaction(SIGINT, &saved_interrupt_, nullptr);
  sigaction(SIGQUIT, &saved_quit_, nullptr);
  handlers_.Reinstall();
}

}  // namespace launcher
