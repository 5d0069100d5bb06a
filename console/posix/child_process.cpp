#include "console/posix/child_process.h"

#include <fcntl.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "console/posix/clocks.h"
#include "console/posix/error_number.h"
#include "console/posix/signal_hold.h"
#include "console/posix/signal_table.h"
#include "console/posix/signals.h"

namespace console {

namespace {

constexpr int kExecFailed = 127;
constexpr long kPollIntervalNs = 5'000'000;

// Makes group the terminal's foreground process group. A process outside
// the foreground group may do so only while SIGTTOU is held off.
void SetForeground(int terminal, pid_t group) {
  sigset_t ttou;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigset_t saved;
  sigprocmask(SIG_BLOCK, &ttou, &saved);
  while (tcsetpgrp(terminal, group) != 0 && errno == EINTR) {
  }
  sigprocmask(SIG_SETMASK, &saved, nullptr);
}

bool InForeground(int terminal) { return terminal >= 0 && tcgetpgrp(terminal) == getpgrp(); }

// The argument vector and environment in the form execve takes; they
// point into the arguments and the environment, which outlive them.
struct ExecArguments {
  std::vector<char*> argv;
  char* no_environment[1] = {nullptr};
  char* const* envp = nullptr;

  ExecArguments(const std::vector<std::string>& arguments, const char* const* environment) {
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    envp = environment != nullptr ? const_cast<char* const*>(environment) : no_environment;
  }
};

// In the child, between fork and exec: async-signal-safe calls only.
[[noreturn]] void BecomeChild(const char* path, const ExecArguments& exec, const ChildStart& start,
                              bool foreground, int error_pipe) {
  setpgid(0, 0);
  if (foreground) SetForeground(start.terminal, getpid());
  if (start.signals != nullptr) start.signals->GiveChildStartDispositions();
  execve(path, exec.argv.data(), exec.envp);
  const int err = errno;
  ssize_t ignored = write(error_pipe, &err, sizeof err);
  (void)ignored;
  _exit(kExecFailed);
}

// Waits for the exec (the pipe closes) or its failure (an errno arrives);
// 0 or the errno.
int AwaitExec(int error_pipe) {
  int err = 0;
  ssize_t n;
  do {
    n = read(error_pipe, &err, sizeof err);
  } while (n < 0 && errno == EINTR);
  close(error_pipe);
  return n == static_cast<ssize_t>(sizeof err) ? err : 0;
}

// A child started: its process id, and the start status (kStartSucceeded,
// or the console's error number of an exec that failed, after which the
// child has ended by itself). A fork that failed has no child (-1).
struct StartedChild {
  pid_t pid = -1;
  std::uint8_t status = kStartSucceeded;
};

// Forks and execs path in a process group of its own, made the
// terminal's foreground group when the program's group is (foreground).
StartedChild StartChild(const std::string& path, const std::vector<std::string>& arguments,
                        const char* const* environment, const ChildStart& start, bool foreground) {
  const ExecArguments exec(arguments, environment);
  int error_pipe[2];
  if (pipe2(error_pipe, O_CLOEXEC) != 0) return {-1, ErrorNumberFor(errno, FileOperation::kOpen)};
  const pid_t child = fork();
  if (child < 0) {
    const int err = errno;
    close(error_pipe[0]);
    close(error_pipe[1]);
    return {-1, ErrorNumberFor(err, FileOperation::kOpen)};
  }
  if (child == 0) {
    close(error_pipe[0]);
    BecomeChild(path.c_str(), exec, start, foreground, error_pipe[1]);
  }
  close(error_pipe[1]);
  // Whichever of the two comes first puts the child in its group and
  // hands it the terminal, so that it never runs outside them.
  setpgid(child, child);
  if (foreground) SetForeground(start.terminal, child);
  StartedChild started{child, kStartSucceeded};
  if (const int err = AwaitExec(error_pipe[0]))
    started.status = ErrorNumberFor(err, FileOperation::kOpen);
  return started;
}

// True when no process of the group is left.
bool GroupGone(pid_t group) { return kill(-group, 0) != 0 && errno == ESRCH; }

void Pause() {
  const timespec interval{0, kPollIntervalNs};
  nanosleep(&interval, nullptr);
}

// Reaps what has ended of the child's group: the child, and where the
// program adopts the orphans of its children (below), what the child
// started. True once the child itself has been reaped.
bool ReapGroup(pid_t child, bool reaped) {
  int status = 0;
  pid_t r;
  while ((r = waitpid(-child, &status, WNOHANG)) > 0) {
    if (r == child) reaped = true;
  }
  if (r < 0 && errno == ECHILD) reaped = true;
  return reaped;
}

// After a termination request: the signal passed on to the child's group
// (continued, so that a stopped one gets it too), then the group given
// kChildGraceMs on the monotonic clock to end before it is killed; the
// child is reaped. Where the platform allows it the program adopts the
// processes the child leaves behind, so that their ends are reaped here
// and not counted as living.
void EndChild(pid_t child, const SignalFlags& signal_flags) {
#ifdef PR_SET_CHILD_SUBREAPER
  prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
#endif
  const int requested = signal_flags.TerminationSignal();
  const int signo = requested != 0 ? requested : SIGTERM;
  kill(-child, signo);
  kill(-child, SIGCONT);
  const auto give_up = MonotonicNow() + std::chrono::milliseconds(kChildGraceMs);
  bool reaped = false;
  for (;;) {
    reaped = ReapGroup(child, reaped);
    if (reaped && GroupGone(child)) return;
    if (MonotonicNow() >= give_up) break;
    Pause();
  }
  kill(-child, SIGKILL);
  int status = 0;
  if (!reaped) {
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  ReapGroup(child, true);
}

// The child's group has stopped: the program stops too, with the terminal
// taken back (the start modes are in force while a child runs), as the
// shell expects of a job. Once continued it hands the terminal to the
// child's group again, if it is in the foreground itself, and continues it.
void StopWithChild(pid_t child, int terminal, bool foreground, SignalFlags& signal_flags) {
  if (foreground) SetForeground(terminal, getpgrp());
  signal_flags.StopProgram();
  if (InForeground(terminal)) SetForeground(terminal, child);
  kill(-child, SIGCONT);
}

// Waits for the child's end: its end or stop and the program's signals let
// in only while it waits (wait_mask, for sigsuspend), so that none slips
// past the test. A termination request ends the child's group.
void AwaitChild(pid_t child, const ChildStart& start, bool foreground, const sigset_t& wait_mask,
                SignalFlags& signal_flags) {
  for (;;) {
    if (signal_flags.TerminationPending()) {
      EndChild(child, signal_flags);
      return;
    }
    // A stop request for the program goes to the child's group; its stop
    // then stops the program too.
    if (signal_flags.TakeStop()) kill(-child, SIGTSTP);
    int wait_status = 0;
    const pid_t r = waitpid(child, &wait_status, WNOHANG | WUNTRACED);
    if (r == child && WIFSTOPPED(wait_status)) {
      StopWithChild(child, start.terminal, foreground, signal_flags);
    } else if (r == child || (r < 0 && errno == ECHILD)) {
      return;  // the child's exit code or signal is never looked at: it ran
    } else {
      sigsuspend(&wait_mask);
    }
  }
}

}  // namespace

std::uint8_t StartChildAndWait(const std::string& path, const std::vector<std::string>& arguments,
                               const char* const* environment, const ChildStart& start,
                               SignalFlags& signal_flags) {
  // No path at all (COMSPEC unset or empty) is a file that cannot be found.
  if (path.empty()) return ErrorNumberFor(ENOENT, FileOperation::kOpen);
  // The held signals and SIGCHLD are held from before the fork until the
  // wait lets them in, so that none is lost in between and the child runs
  // none of the program's handlers before it has its own dispositions.
  const SignalHold hold(HeldSignalSet(), SIGCHLD);
  const bool foreground = InForeground(start.terminal);
  const StartedChild child = StartChild(path, arguments, environment, start, foreground);
  if (child.pid < 0) return child.status;
  AwaitChild(child.pid, start, foreground, hold.wait_mask(), signal_flags);
  if (foreground) SetForeground(start.terminal, getpgrp());
  return child.status;
}

}  // namespace console
