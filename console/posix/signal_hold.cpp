/*
 * Blocks signals through one shared path and later restores the mask it found, so nested holds
 * must end in reverse order.
 */
#include "console/posix/signal_hold.h"

#include "console/posix/signal_table.h"

namespace console {

SignalHold::SignalHold(const sigset_t& held) { Hold(held); }

SignalHold::SignalHold(const sigset_t& held, int extra) {
  sigset_t with_extra = held;
  sigaddset(&with_extra, extra);
  Hold(with_extra);
}

void SignalHold::Hold(const sigset_t& held) {
  sigprocmask(SIG_BLOCK, &held, &saved_);
  wait_mask_ = saved_;
  for (int signo = 1; signo < NSIG; ++signo) {
    // Under two nested holds of SIGINT, the inner saved_ keeps it while wait_mask_ drops it.
    if (sigismember(&held, signo) == 1) sigdelset(&wait_mask_, signo);
  }
}

SignalHold::~SignalHold() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }

}  // namespace console
