#include "console/posix/program_exit.h"

#include <signal.h>
#include <sys/uio.h>
#include <unistd.h>

#include "console/posix/handler_side.h"
#include "console/posix/signal_table.h"

namespace console {

int FinalExitCode(const SignalFlags& signal_flags, int code) {
  // Only the handled signals are held from here: an ending signal still
  // ends the program by itself, the terminal being back already.
  const sigset_t held = HandledSignalSet();
  sigprocmask(SIG_BLOCK, &held, nullptr);
  if (!signal_flags.TerminationPending()) return code;
  // An ending signal that came while a child ran ends the program by
  // that signal now that the terminal is back.
  const int signo = signal_flags.TerminationSignal();
  if (EndsTheProgram(signo)) EndBySignal(signo, false);
  return kExitBreak;
}

void ReportOutOfMemory(std::string_view program) {
  constexpr std::string_view kOutOfMemory = ": out of memory\n";
  iovec parts[] = {{const_cast<char*>(program.data()), program.size()},
                   {const_cast<char*>(kOutOfMemory.data()), kOutOfMemory.size()}};
  // Nothing more can be said where standard error takes nothing.
  [[maybe_unused]] const ssize_t written = ::writev(STDERR_FILENO, parts, 2);
}

}  // namespace console
