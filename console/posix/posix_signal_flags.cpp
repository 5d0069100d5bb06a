/*
 * Answers the program's questions from the one flag word the handlers set. A query loads the word
 * and tests a bit; a take clears the bit and judges by the word as it was before, in one atomic
 * step, so no signal is lost between. Nothing here clears the termination bit.
 */
#include "console/posix/posix_signal_flags.h"

#include <signal.h>

#include "console/posix/handler_side.h"

namespace console {

namespace {

// Takes one flag: true when it was set.
bool Take(unsigned flag) { return (TakeSignalFlags(flag) & flag) != 0; }

}  // namespace

bool PosixSignalFlags::BreakPending() const { return (SignalFlagWord() & kBreakFlag) != 0; }
void PosixSignalFlags::ClearBreak() { TakeSignalFlags(kBreakFlag); }
bool PosixSignalFlags::TerminationPending() const {
  return (SignalFlagWord() & kTerminationFlag) != 0;
}
int PosixSignalFlags::TerminationSignal() const { return FirstTerminationSignal(); }
void PosixSignalFlags::RequestTerminationForHangUp() { RequestTermination(SIGHUP); }
bool PosixSignalFlags::TakeResize() { return Take(kResizeFlag); }
bool PosixSignalFlags::TakeStop() { return Take(kStopFlag); }
bool PosixSignalFlags::TakeContinue() { return Take(kContinueFlag); }
bool PosixSignalFlags::AnySet() const { return SignalFlagWord() != 0; }

void PosixSignalFlags::StopProgram() {
  struct sigaction stop_default {};
  stop_default.sa_handler = SIG_DFL;
  sigemptyset(&stop_default.sa_mask);
  stop_default.sa_flags = 0;
  struct sigaction own {};
  sigaction(SIGTSTP, &stop_default, &own);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigset_t saved;
  // While SIGTSTP is blocked, a raise would only leave it pending and the program would run on.
  sigprocmask(SIG_UNBLOCK, &stop, &saved);
  (void)raise(SIGTSTP);  // the program stands still here until it is continued
  sigprocmask(SIG_SETMASK, &saved, nullptr);
  sigaction(SIGTSTP, &own, nullptr);
  // Left set, it would keep AnySet true, and the next ReadByte would return kReadInterrupted
  // without waiting.
  TakeContinue();  // the continue that ended this stop
}

}  // namespace console
