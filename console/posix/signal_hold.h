// Signals held off for a scope, delivered once it ends.
#pragma once

#include <signal.h>

namespace console {

// Holds a set of signals off for its lifetime (for example the held set
// while an escape sequence is being written, or while the terminal's
// modes and the dispositions change together; bbslist's removal set while
// its path changes), delivering them afterwards.
class SignalHold {
 public:
  explicit SignalHold(const sigset_t& held);
  // The set and the extra one (SIGCHLD while waiting for a child).
  SignalHold(const sigset_t& held, int extra);
  ~SignalHold();
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;

  // The mask for a wait (ppoll, sigsuspend) that lets the held signals in
  // only while it waits: the mask before the hold, less the held signals,
  // so that a wait lets them in also under an outer hold (no wait is ever
  // made with them held).
  const sigset_t& wait_mask() const { return wait_mask_; }

 private:
  void Hold(const sigset_t& held);

  sigset_t saved_;
  sigset_t wait_mask_;
};

}  // namespace console
