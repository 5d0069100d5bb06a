// The program's signals. Its one piece of mutable global state is what
// the handlers reach: the flag word they set (the program examines it at
// its own points through the SignalFlags it is handed, PosixSignalFlags
// in posix_signal_flags.h: the console's break examination, key reads,
// waits), and, for the signals that end the program at once, what their
// handler puts back on the terminal first.
#pragma once

#include <signal.h>
#include <termios.h>

#include <memory>
#include <string_view>

namespace console {

// The program's handlers, one instance per program:
// - SIGINT and SIGQUIT set the pending break, SIGTERM and SIGHUP ask for
//   the end, SIGWINCH notes a resize, SIGTSTP asks for a stop and SIGCONT
//   notes that the program was continued. No SA_RESTART, so a blocking
//   read or wait returns early and the caller can examine the flag.
// - A signal that EndsTheProgram puts the terminal back at once, from the
//   handler (the start modes and the restore sequence that PrepareRestore
//   and ArmModeRestore left for it), and then ends the program by the
//   same signal with the disposition found at start, so that the exit
//   status and a core dump say what happened. It runs on a stack of its
//   own, so that a stack overflow reaches it too. While the terminal is
//   handed over to a child (ChildRun), one sent by another process is a
//   termination request instead, as SIGTERM is: the child's group gets
//   it first, and the program ends by it once the terminal is back.
// - SIGPIPE is ignored, so that a write into a closed pipe fails (EPIPE)
//   instead of ending the program before its terminal modes are back (a
//   terminal that hangs up fails writes with EIO and sends SIGHUP).
//   SIGXFSZ is ignored, so that a write beyond the file size limit fails
//   (EFBIG) and is reported as the program reports a full disk.
// A signal ignored at start whose default action would end or stop the
// program stays ignored (nohup, trap '', a background command of a shell
// that is not interactive): a break, a termination request, a stop or an
// ending signal that the one who started the program meant it not to
// take does nothing. SIGWINCH and SIGCONT are caught whatever was found
// (neither would end the program; a resize still redraws). The
// dispositions found at start come back at destruction.
class SignalHandlers {
 public:
  SignalHandlers();  // installs
  ~SignalHandlers();
  SignalHandlers(const SignalHandlers&) = delete;
  SignalHandlers& operator=(const SignalHandlers&) = delete;

  // The dispositions for a child program's run, while it lives: the break
  // signals ignored, so that a break reaches the child alone (setting
  // SIG_IGN drops a break that is pending: it was the program's, made
  // before the child was asked for), SIGCHLD noted (it ends a wait), and
  // the ending signals sent from outside taken as termination requests.
  // Made and ended with the handled signals held off.
  class ChildRun {
   public:
    ChildRun();
    ~ChildRun();
    ChildRun(const ChildRun&) = delete;
    ChildRun& operator=(const ChildRun&) = delete;

   private:
    struct sigaction saved_interrupt_ {};
    struct sigaction saved_quit_ {};
    struct sigaction saved_child_ {};
  };

  // In a child between fork and exec (async-signal-safe calls only): the
  // dispositions the program found at its start for every signal it has
  // changed (one ignored then ignored, the others at their defaults), and
  // nothing blocked, so that the child finds what the program found.
  void GiveChildStartDispositions() const;

 private:
  sigset_t changed_;
  sigset_t ignored_at_start_;
  std::unique_ptr<char[]> signal_stack_;
  stack_t previous_stack_{};
};

// The restore slots live with the handlers, in handler_side.cpp, where
// only async-signal-safe calls are made, beside the flag word.
// For the handler of the signals that end the program at once, set by the
// real terminal (one per program). Writes nothing itself.
// The bytes the handler writes to fd (once, never waiting) before the
// program ends: the restore sequence as it stands (empty: none).
void PrepareRestore(int fd, std::string_view bytes);
// The modes the handler sets on fd: the start modes while the program's
// own are in force (armed just before they are set, disarmed once the
// start modes are back).
void ArmModeRestore(int fd, const termios& start_modes);
void DisarmModeRestore();

}  // namespace console
