/*
 * Runs a program in a child process, on a new pseudo-terminal or with none, and collects its
 * output and exit code. Both ways prepare a ChildPlan before fork, and the child sends an errno
 * through a close-on-exec pipe if it cannot reach the program. A PtyProcess then has no thread of
 * its own: output moves from the terminal into raw_ and screen_ only while one of its methods
 * reads, so the waiting methods keep reading as they wait. exit_code_ and pid_ together record
 * whether the child still has to be reaped. RunWithoutTerminal does its whole run in one call,
 * with pipes instead.
 */
#include "tests/support/pty_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "tests/support/process_report.h"
#include "tests/support/pty_failure_report.h"

extern char** environ;

namespace test_support {

namespace {

constexpr uid_t kNobody = 65534;
// The parent learns of a failed start from the errno in the pipe, not from this code, which a
// program could also return itself.
constexpr int kExecFailed = 127;

using Clock = std::chrono::steady_clock;

// Everything the child needs, prepared before fork so that the child only
// makes async-signal-safe calls.
class ChildPlan {
 public:
  // Entries named in unset or env are dropped from the inherited environment first, then env is
  // appended whole. A name given in both therefore ends up set.
  explicit ChildPlan(const ProcessOptions& options) : options_(options) {
    if (options.argv.empty()) throw std::runtime_error("no program given");
    for (const std::string& a : options.argv) argv_.push_back(const_cast<char*>(a.c_str()));
    argv_.push_back(nullptr);
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      const std::string name = entry.substr(0, entry.find('='));
      if (Overridden(name)) continue;
      env_storage_.push_back(entry);
    }
    for (const std::string& e : options.env) env_storage_.push_back(e);
    // Pointers are taken only once env_storage_ is complete: a later push_back could move the
    // strings and leave earlier pointers dangling.
    for (const std::string& e : env_storage_) envp_.push_back(const_cast<char*>(e.c_str()));
    envp_.push_back(nullptr);
  }

  // In the child: streams, directory, user, then exec. Never returns.
  [[noreturn]] void Exec(int pty_slave, int error_pipe) const {
    // The signal mask and ignored signals survive an exec, so without this the program would
    // inherit whatever the test had blocked or ignored.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // SIGKILL, SIGSTOP and the C library's own signals take no
    // disposition: there is nothing to put back.
    for (int s = 1; s < NSIG; ++s) (void)signal(s, SIG_DFL);
    // The streams are opened before the chdir and the change of user, so relative redirect paths
    // start from the test's directory and are opened with the test's rights.
    Place(options_.in, STDIN_FILENO, pty_slave, O_RDONLY, error_pipe);
    Place(options_.out, STDOUT_FILENO, pty_slave, O_WRONLY | O_CREAT | O_TRUNC, error_pipe);
    Place(options_.err, STDERR_FILENO, pty_slave, O_WRONLY | O_CREAT | O_TRUNC, error_pipe);
    // A slave numbered 0 to 2 is itself one of the streams by now and must stay open.
    if (pty_slave > STDERR_FILENO) close(pty_slave);
    if (!options_.working_directory.empty() && chdir(options_.working_directory.c_str()) != 0) {
      Fail(error_pipe);
    }
    if (options_.unprivileged) {
      // The order matters: setgroups and setgid need the privileges that setuid gives up, so
      // setuid comes last.
      if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) {
        Fail(error_pipe);
      }
    }
    // execve returns only on failure. It does no PATH search, and a relative argv[0] is resolved
    // from the directory entered above.
    execve(argv_[0], argv_.data(), envp_.data());
    Fail(error_pipe);
  }

 private:
  bool Overridden(const std::string& name) const {
    for (const std::string& u : options_.unset) {
      if (u == name) return true;
    }
    for (const std::string& e : options_.env) {
      if (e.substr(0, e.find('=')) == name) return true;
    }
    return false;
  }

  // Saves errno before write can change it. _exit skips the exit handlers and stdio buffers copied
  // from the test, which would otherwise run or be flushed a second time.
  [[noreturn]] static void Fail(int error_pipe) {
    const int err = errno;
    ssize_t ignored = write(error_pipe, &err, sizeof err);
    (void)ignored;
    _exit(kExecFailed);
  }

  // Makes target refer to the chosen stream. dup2 clears close-on-exec on the new descriptor, so a
  // pipe end made by MakePipe survives the exec as a standard stream.
  static void Place(const Redirect& r, int target, int pty_slave, int flags, int error_pipe) {
    int fd = -1;
    switch (r.kind) {
      case Redirect::Kind::kPty:
        fd = pty_slave;
        break;
      case Redirect::Kind::kDevNull:
        fd = open("/dev/null", target == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        break;
      case Redirect::Kind::kFd:
        fd = r.fd;
        break;
      case Redirect::Kind::kFile:
        fd = open(r.path.c_str(), flags, 0644);
        break;
    }
    if (fd < 0) {
      // With no terminal (pty_slave is -1), a stream left at kPty falls back to /dev/null; for the
      // other kinds a negative descriptor is a failed start.
      if (r.kind == Redirect::Kind::kPty) {
        fd = open("/dev/null", target == STDIN_FILENO ? O_RDONLY : O_WRONLY);
      }
      if (fd < 0) Fail(error_pipe);
    }
    if (fd != target && dup2(fd, target) < 0) Fail(error_pipe);
  }

  // Held by reference, and argv_ points into its strings: the options must outlive the plan and
  // stay unchanged after it is built.
  const ProcessOptions& options_;
  std::vector<char*> argv_;
  std::vector<std::string> env_storage_;
  std::vector<char*> envp_;
};

// Waits for the exec (the pipe closes) or its failure (an errno arrives).
void AwaitExec(int error_pipe_read, pid_t pid) {
  int err = 0;
  ssize_t n;
  do {
    n = read(error_pipe_read, &err, sizeof err);
  } while (n < 0 && errno == EINTR);
  close(error_pipe_read);
  if (n == static_cast<ssize_t>(sizeof err)) {
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    throw std::runtime_error(std::string("cannot start the program: ") + std::strerror(err));
  }
}

// An exit with 3 gives 3; a death by SIGKILL (9) gives 137.
int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return kStillRunning;
}

void MakePipe(int fds[2]) {
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
}

// How many of the last bytes written Describe shows.
constexpr std::size_t kDescribedTailBytes = 240;

// The last count bytes of bytes, control characters and non-ASCII bytes
// written as \xHH.
std::string EscapedTail(const std::string& bytes, std::size_t count) {
  // With 1000 bytes and a count of 240, from is 760 and the text starts with "..."; with 240 or
  // fewer everything is shown unmarked.
  const std::size_t from = bytes.size() > count ? bytes.size() - count : 0;
  return (from > 0 ? "..." : "") + Escaped(std::string_view(bytes).substr(from));
}

// Blocks until the child is gone and discards its status. The pid must not have been reaped yet,
// since the system may have given the number to another process.
void KillAndReap(pid_t pid) {
  kill(pid, SIGKILL);
  int status;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// Takes the unprivileged run's program from a copy every user can reach.
void UseReachableCopy(ProcessOptions& options, std::unique_ptr<ReachableCopy>& copy) {
  // Must run before the ChildPlan is built, which keeps a pointer to argv[0]. The caller holds
  // copy for as long as the program may need its file.
  if (!options.unprivileged || options.argv.empty()) return;
  copy = std::make_unique<ReachableCopy>(options.argv[0]);
  options.argv[0] = copy->path();
}

}  // namespace

bool CanDropPrivileges() { return geteuid() == 0; }

ReachableCopy::ReachableCopy(const std::string& program) : dir_("program.") {
  dir_.OpenToEveryUser();
  const std::filesystem::path source(program);
  path_ = dir_.PathOf(source.filename().string());
  std::filesystem::copy_file(source, path_);
  // The mode is set explicitly to 0755, so the unprivileged user can read and execute the copy
  // whatever mode the original had.
  std::filesystem::permissions(
      path_, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                 std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                 std::filesystem::perms::others_exec);
}

ProcessOptions& ProcessOptions::LinuxConsole() {
  // Removes earlier entries from env itself, because Unset filters only the inherited environment
  // and a second TERM would leave two in the list.
  std::erase_if(env, [](const std::string& e) {
    return e.starts_with("TERM=") || e.starts_with("COLORTERM=");
  });
  linux_console = true;
  return Env("TERM=linux").Unset("COLORTERM");
}

// program_ is taken before UseReachableCopy replaces argv[0], so Describe names the program the
// test asked for and not its copy.
PtyProcess::PtyProcess(ProcessOptions options)
    : program_(options.argv.empty() ? std::string() : options.argv[0]),
      screen_(options.columns, options.rows) {
  UseReachableCopy(options, program_copy_);
  if (options.linux_console) console_feed_ = std::make_unique<LinuxConsoleFeed>(screen_);
  const ChildPlan plan(options);
  master_fd_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_fd_ < 0 || grantpt(master_fd_) != 0 || unlockpt(master_fd_) != 0) {
    if (master_fd_ >= 0) close(master_fd_);
    throw std::runtime_error("cannot open a pseudo-terminal");
  }
  const char* name = ptsname(master_fd_);
  slave_fd_ = name ? open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
  if (slave_fd_ < 0) {
    // The destructor does not run when a constructor throws, so the master is closed here by hand.
    close(master_fd_);
    throw std::runtime_error("cannot open the pseudo-terminal's slave side");
  }
  const std::string slave_name = name;
  winsize size{};
  size.ws_col = static_cast<unsigned short>(options.columns);
  size.ws_row = static_cast<unsigned short>(options.rows);
  // Set before the fork, so the program finds the right size at its first query.
  ioctl(master_fd_, TIOCSWINSZ, &size);
  // Non-blocking, so that ReadAvailable can read until nothing is left and Send can turn to
  // reading when the terminal takes no more input.
  fcntl(master_fd_, F_SETFL, fcntl(master_fd_, F_GETFL) | O_NONBLOCK);
  tcgetattr(slave_fd_, &initial_modes_);

  int error_pipe[2];
  MakePipe(error_pipe);
  pid_ = fork();
  if (pid_ < 0) {
    close(error_pipe[0]);
    close(error_pipe[1]);
    close(master_fd_);
    close(slave_fd_);
    throw std::runtime_error("fork failed");
  }
  if (pid_ == 0) {
    close(error_pipe[0]);
    // Only a session leader without a controlling terminal can acquire one, so this has to come
    // before the slave is opened and TIOCSCTTY is issued.
    setsid();
    // Opening the slave anew in the new session makes it the controlling
    // terminal; TIOCSCTTY makes sure of it.
    const int tty = open(slave_name.c_str(), O_RDWR);
    if (tty < 0 || ioctl(tty, TIOCSCTTY, 0) != 0) {
      const int err = errno;
      ssize_t ignored = write(error_pipe[1], &err, sizeof err);
      (void)ignored;
      _exit(kExecFailed);
    }
    plan.Exec(tty, error_pipe[1]);
  }
  // While this copy of the write end is open, AwaitExec cannot see the pipe close at the exec.
  close(error_pipe[1]);
  try {
    AwaitExec(error_pipe[0], pid_);
  } catch (...) {
    pid_ = -1;
    close(master_fd_);
    close(slave_fd_);
    throw;
  }
  // Registered last, so a failure report only ever describes a program that has started.
  ReportOnFailure(this);
}

PtyProcess::~PtyProcess() {
  // Unregistered first, so that no failure report calls Describe on an object being taken apart.
  StopReportingOnFailure(this);
  if (pid_ > 0 && exit_code_ == kStillRunning) KillAndReap(pid_);
  close(master_fd_);
  close(slave_fd_);
}

// The same bytes go to raw_ and to the screen, directly or through the console feed, so predicates
// on either see the same moment.
bool PtyProcess::ReadAvailable() {
  char buffer[4096];
  bool got = false;
  for (;;) {
    const ssize_t n = read(master_fd_, buffer, sizeof buffer);
    if (n > 0) {
      raw_.append(buffer, static_cast<std::size_t>(n));
      const std::string_view bytes(buffer, static_cast<std::size_t>(n));
      if (console_feed_) {
        console_feed_->Feed(bytes);
      } else {
        screen_.Feed(bytes);
      }
      got = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return got;  // EAGAIN, or EIO when no side is open
  }
}

void PtyProcess::Pump(std::chrono::milliseconds timeout) {
  pollfd p{master_fd_, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(timeout.count())) > 0) ReadAvailable();
}

// Reads output between writes: a program blocked on writing to a full terminal would not get round
// to reading its input. The five seconds cover the whole call but are checked only when a write
// makes no progress.
void PtyProcess::Send(std::string_view bytes) {
  const auto deadline = Clock::now() + 5s;
  while (!bytes.empty()) {
    const ssize_t n = write(master_fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno != EINTR && errno != EAGAIN) throw std::runtime_error("write to pty failed");
    if (Clock::now() > deadline) throw std::runtime_error("pty input not taken");
    pollfd p{master_fd_, POLLIN | POLLOUT, 0};
    if (poll(&p, 1, 10) > 0 && (p.revents & POLLIN)) ReadAvailable();
  }
  ReadAvailable();
}

bool PtyProcess::WaitFor(
    const std::function<bool(const VtermScreen&, const std::string&)>& predicate,
    std::chrono::milliseconds timeout) {
  // The predicate is tested before the deadline, so even a timeout of zero gives it one try.
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    ReadAvailable();
    if (predicate(screen_, raw_)) return true;
    if (Clock::now() >= deadline) return false;
    if (!Running()) {
      // The program may have written between the last read and its end, so the output is read once
      // more before the final answer, which comes without waiting out the timeout.
      ReadAvailable();
      return predicate(screen_, raw_);
    }
    Pump(10ms);
  }
}

bool PtyProcess::WaitForOutput(std::string_view text, std::chrono::milliseconds timeout) {
  return WaitFor([text](const VtermScreen&,
                        const std::string& raw) { return raw.find(text) != std::string::npos; },
                 timeout);
}

bool PtyProcess::WaitForOutputTimes(std::string_view text, std::size_t times,
                                    std::chrono::milliseconds timeout) {
  return WaitFor(
      [text, times](const VtermScreen&, const std::string& raw) {
        std::size_t count = 0;
        // The search resumes one byte after each hit, so overlapping matches count: "aa" is found
        // twice in "aaa".
        for (std::size_t at = raw.find(text); at != std::string::npos && count < times;
             at = raw.find(text, at + 1)) {
          ++count;
        }
        return count >= times;
      },
      timeout);
}

// True once nothing is left to wait for. The status can be collected only once, so it is kept in
// exit_code_ and later calls answer from there.
bool PtyProcess::Reap(bool block) {
  if (exit_code_ != kStillRunning) return true;
  // Killed and reaped after a timeout: gone (waitpid(-1) would take any child).
  if (pid_ <= 0) return true;
  int status;
  pid_t r;
  do {
    r = waitpid(pid_, &status, block ? 0 : WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r != pid_) return false;
  exit_code_ = ExitCodeOf(status);
  return true;
}

bool PtyProcess::Running() { return !Reap(false); }

int PtyProcess::Wait(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!Reap(false)) {
    if (Clock::now() >= deadline) {
      // The kill leaves pid_ at -1, which makes Running false, Signal a no-op and the destructor
      // skip its own kill; the flag lets Describe tell this from a program never started.
      KillAndReap(pid_);
      exit_code_ = kStillRunning;
      killed_after_timeout_ = true;
      pid_ = -1;
      ReadAvailable();
      return kStillRunning;
    }
    // Reading while waiting keeps the program from blocking on a full terminal before it can end.
    Pump(10ms);
  }
  // The slave stays open on our side, so everything written can be read.
  ReadAvailable();
  return exit_code_;
}

void PtyProcess::Signal(int signo) {
  // A child that has ended but is not yet reaped keeps its pid, so the signal cannot reach an
  // unrelated process.
  if (pid_ > 0 && exit_code_ == kStillRunning) kill(pid_, signo);
}

void PtyProcess::Resize(int columns, int rows) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  if (ioctl(master_fd_, TIOCSWINSZ, &size) != 0) {
    throw std::runtime_error(std::string("cannot resize the pseudo-terminal: ") +
                             std::strerror(errno));
  }
  // The screen model follows only after the terminal has taken the size, so a failed resize leaves
  // the two in agreement.
  screen_.Resize(columns, rows);
}

void PtyProcess::HangUp() {
  // Last chance to collect output, which is lost once the master is closed. With master_fd_ at -1,
  // poll ignores the descriptor, so Pump merely sleeps for its timeout and Wait still works.
  ReadAvailable();
  close(master_fd_);
  master_fd_ = -1;
}

std::string PtyProcess::Describe() {
  ReadAvailable();
  std::string text = "program " + program_ + ": ";
  // Tested before pid_, which is -1 in this case too. Running then has to come before the tests of
  // exit_code_, because it is what reaps an ended child and fills that in.
  if (killed_after_timeout_) {
    text += "killed by the test after its wait ran out";
  } else if (pid_ <= 0) {
    text += "not started";
  } else if (Running()) {
    text += "running (pid " + std::to_string(pid_) + ")";
  } else if (exit_code_ > 128) {
    text += "ended by signal " + std::to_string(exit_code_ - 128) + " (" +
            strsignal(exit_code_ - 128) + "), exit status " + std::to_string(exit_code_);
  } else {
    text += "exited with status " + std::to_string(exit_code_);
  }
  text += "\nscreen " + std::to_string(screen_.columns()) + "x" + std::to_string(screen_.rows()) +
          ", cursor at row " + std::to_string(screen_.CursorRow()) + " column " +
          std::to_string(screen_.CursorColumn()) +
          (screen_.cursor_visible() ? " (shown)" : " (hidden)") + ":\n";
  for (int row = 1; row <= screen_.rows(); ++row) {
    const std::string line = screen_.RowText(row);
    // Blank rows are left out; the row numbers show where the gaps are.
    if (line.empty()) continue;
    char number[16];
    (void)std::snprintf(number, sizeof number, "%2d|", row);  // a row number: it always fits
    text.append(number).append(line).append("\n");
  }
  text += std::to_string(raw_.size()) +
          " bytes written; the last ones: " + EscapedTail(raw_, kDescribedTailBytes) + "\n";
  return text;
}

termios PtyProcess::SlaveModes() const {
  // Asked through the slave descriptor held here, so the modes the program left behind can still
  // be read after it has ended.
  termios t{};
  tcgetattr(slave_fd_, &t);
  return t;
}

RunResult RunWithoutTerminal(ProcessOptions options, std::chrono::milliseconds timeout) {
  if (options.in.kind == Redirect::Kind::kPty) options.in = Redirect::DevNull();
  int out_pipe[2];
  int err_pipe[2];
  int error_pipe[2];
  MakePipe(out_pipe);
  MakePipe(err_pipe);
  MakePipe(error_pipe);
  options.out = Redirect::Fd(out_pipe[1]);
  options.err = Redirect::Fd(err_pipe[1]);
  std::unique_ptr<ReachableCopy> program_copy;
  UseReachableCopy(options, program_copy);
  const ChildPlan plan(options);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    close(error_pipe[0]);
    // A new session has no controlling terminal, so the program cannot reach the test's own
    // through /dev/tty.
    setsid();
    plan.Exec(-1, error_pipe[1]);
  }
  close(error_pipe[1]);
  // The reads below see the end of the output only when every write end is closed, the parent's
  // included.
  close(out_pipe[1]);
  close(err_pipe[1]);
  RunResult result;
  try {
    AwaitExec(error_pipe[0], pid);
  } catch (...) {
    close(out_pipe[0]);
    close(err_pipe[0]);
    throw;
  }
  const auto deadline = Clock::now() + timeout;
  // Both pipes are polled together: reading one to its end first could leave the program blocked
  // on the other once that is full.
  pollfd p[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open_count = 2;
  bool timed_out = false;
  while (open_count > 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      timed_out = true;
      break;
    }
    if (poll(p, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (p[i].fd < 0 || p[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(p[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(p[i].fd);
        // poll skips entries with a negative descriptor, so a finished pipe no longer wakes the
        // loop.
        p[i].fd = -1;
        --open_count;
      }
    }
  }
  for (auto& q : p) {
    if (q.fd >= 0) close(q.fd);
  }
  // What was captured before the deadline is still returned, with exit_code left at kStillRunning.
  if (timed_out) {
    KillAndReap(pid);
    return result;
  }
  // Output closed; the program may still be ending.
  int status = 0;
  // A program can close its streams well before it exits, so it is checked every 5 ms against the
  // same deadline instead of in a waitpid that could block for good.
  for (;;) {
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) break;
    if (r < 0 && errno != EINTR) return result;
    if (Clock::now() >= deadline) {
      KillAndReap(pid);
      return result;
    }
    usleep(5000);
  }
  result.exit_code = ExitCodeOf(status);
  return result;
}

}  // namespace test_support
