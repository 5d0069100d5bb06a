#include "quickkeys/launcher/command_interpreter.h"

#include <fcntl.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "console/posix/error_number.h"
#include "console/posix/signals.h"

namespace quickkeys::launcher {

console::ShortString LookupComspec(const char* const* environment) {
  if (environment == nullptr) return {};
  for (const char* const* entry = environment; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    if (text.starts_with(kComspecEntry))
      return console::ShortString(text.substr(kComspecEntry.size()));
  }
  return {};
}

console::ShortString BuildCommandTail(const console::ShortString& command) {
  console::ShortString tail(kCommandTailPrefix);
  tail += command;
  tail.truncate(kCommandTailLength);
  return tail;
}

InterpreterCall BuildInterpreterCall(const console::ShortString& comspec,
                                     const console::ShortString& tail) {
  InterpreterCall call;
  call.path = std::string(comspec.view().substr(0, kInterpreterPathLength));
  const std::string_view tail_text = tail.view();
  const std::string_view command = tail_text.size() > kCommandTailPrefix.size()
                                       ? tail_text.substr(kCommandTailPrefix.size())
                                       : std::string_view{};
  call.arguments = {call.path, std::string(kRunSwitch), std::string(command)};
  return call;
}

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

// In the child, between fork and exec: async-signal-safe calls only.
[[noreturn]] void BecomeChild(const char* path, char* const* argv, char* const* envp,
                              const ChildStart& start, bool foreground, int error_pipe) {
  setpgid(0, 0);
  if (foreground) SetForeground(start.terminal, getpid());
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  for (int signo = 1; signo < NSIG; ++signo) {
    if (sigismember(&start.changed, signo) != 1) continue;
    action.sa_handler = sigismember(&start.ignored_at_start, signo) == 1 ? SIG_IGN : SIG_DFL;
    sigaction(signo, &action, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execve(path, argv, envp);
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
// (continued, so that a stopped one gets it too), then the group given a
// moment to end before it is killed; the child is reaped. Where the
// platform allows it the program adopts the processes the child leaves
// behind, so that their ends are reaped here and not counted as living.
void EndChild(pid_t child, bool reaped) {
#ifdef PR_SET_CHILD_SUBREAPER
  prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
#endif
  const int signo = console::TerminationSignal() != 0 ? console::TerminationSignal() : SIGTERM;
  kill(-child, signo);
  kill(-child, SIGCONT);
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    reaped = ReapGroup(child, reaped);
    if (reaped && GroupGone(child)) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::int64_t elapsed_ms =
        (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1'000'000;
    if (elapsed_ms >= kChildGraceMs) break;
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
void StopWithChild(pid_t child, int terminal, bool foreground) {
  if (foreground) SetForeground(terminal, getpgrp());
  console::StopProgram();
  if (InForeground(terminal)) SetForeground(terminal, child);
  kill(-child, SIGCONT);
}

extern "C" void OnChildEvent(int) {}

}  // namespace

std::uint8_t StartAndWait(const InterpreterCall& call, const char* const* environment,
                          const ChildStart& start) {
  // No path at all (COMSPEC unset or empty) is a file that cannot be found.
  if (call.path.empty()) return console::ErrorNumberFor(ENOENT, console::FileOperation::kOpen);

  std::vector<char*> argv;
  argv.reserve(call.arguments.size() + 1);
  for (const std::string& argument : call.arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  char* no_environment[] = {nullptr};
  char* const* envp =
      environment != nullptr ? const_cast<char* const*>(environment) : no_environment;

  int error_pipe[2];
  if (pipe2(error_pipe, O_CLOEXEC) != 0) {
    return console::ErrorNumberFor(errno, console::FileOperation::kOpen);
  }
  // The handled signals and SIGCHLD are held from before the fork until the
  // wait lets them in, so that none is lost in between and the child runs
  // none of the program's handlers before it has its own dispositions.
  const console::SignalHold hold(SIGCHLD);
  struct sigaction on_child {};
  on_child.sa_handler = OnChildEvent;
  sigemptyset(&on_child.sa_mask);
  on_child.sa_flags = 0;  // no SA_NOCLDSTOP: a stop of the child is waited for too
  struct sigaction saved_child {};
  sigaction(SIGCHLD, &on_child, &saved_child);

  const bool foreground = InForeground(start.terminal);
  const pid_t child = fork();
  if (child < 0) {
    const int err = errno;
    close(error_pipe[0]);
    close(error_pipe[1]);
    sigaction(SIGCHLD, &saved_child, nullptr);
    return console::ErrorNumberFor(err, console::FileOperation::kOpen);
  }
  if (child == 0) {
    close(error_pipe[0]);
    BecomeChild(call.path.c_str(), argv.data(), envp, start, foreground, error_pipe[1]);
  }
  close(error_pipe[1]);
  // Whichever of the two comes first puts the child in its group and
  // hands it the terminal, so that it never runs outside them.
  setpgid(child, child);
  if (foreground) SetForeground(start.terminal, child);

  std::uint8_t status = kStartSucceeded;
  bool reaped = false;
  if (const int err = AwaitExec(error_pipe[0])) {
    status = console::ErrorNumberFor(err, console::FileOperation::kOpen);
  }
  // The wait: the child's end or stop and the program's signals let in
  // only while it waits (sigsuspend), so that none slips past the test.
  while (!reaped) {
    if (console::TerminationPending()) {
      EndChild(child, reaped);
      reaped = true;
      break;
    }
    // A stop request for the program goes to the child's group; its stop
    // then stops the program too.
    if (console::TakeStop()) kill(-child, SIGTSTP);
    int wait_status = 0;
    const pid_t r = waitpid(child, &wait_status, WNOHANG | WUNTRACED);
    if (r == child && WIFSTOPPED(wait_status)) {
      StopWithChild(child, start.terminal, foreground);
    } else if (r == child || (r < 0 && errno == ECHILD)) {
      reaped = true;
    } else {
      sigsuspend(&hold.wait_mask());
    }
  }
  if (foreground) SetForeground(start.terminal, getpgrp());
  sigaction(SIGCHLD, &saved_child, nullptr);
  // The child's exit code or signal is never looked at: it ran.
  return status;
}

}  // namespace quickkeys::launcher
