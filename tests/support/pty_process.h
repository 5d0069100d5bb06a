// Child processes for tests: a program run on a new pseudo-terminal of its
// own (its controlling terminal, shown through a VtermScreen), and a
// program run with no terminal at all. Every wait has a timeout; a child
// still running when its object goes is killed and reaped. While a
// PtyProcess lives, every failed assertion of the test is followed by the
// program's state, exit status and screen (pty_failure_report.cpp).
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/linux_console.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/vterm_screen.h"

namespace test_support {

using namespace std::chrono_literals;

// Where one of the child's standard streams goes.
struct Redirect {
  enum class Kind { kPty, kDevNull, kFd, kFile };
  Kind kind = Kind::kPty;
  int fd = -1;       // kFd: this descriptor of the test (dup'ed into the child)
  std::string path;  // kFile: opened for reading (stdin) or created anew (stdout/stderr)

  static Redirect Pty() { return {}; }
  static Redirect DevNull() { return {Kind::kDevNull, -1, {}}; }
  static Redirect Fd(int fd) { return {Kind::kFd, fd, {}}; }
  static Redirect File(std::string path) { return {Kind::kFile, -1, std::move(path)}; }
};

// What to run and how. Build it from the argument vector and chain the
// setters: ProcessOptions({"/bin/prog", "arg"}).Env("TERM=xterm").Size(40, 10)
struct ProcessOptions {
  ProcessOptions(std::vector<std::string> argv_in) : argv(std::move(argv_in)) {}  // NOLINT

  // clang-format off
  ProcessOptions& Env(std::string entry) { env.push_back(std::move(entry)); return *this; }
  ProcessOptions& Unset(std::string name) { unset.push_back(std::move(name)); return *this; }
  ProcessOptions& Directory(std::string dir) { working_directory = std::move(dir); return *this; }
  ProcessOptions& Size(int c, int r) { columns = c; rows = r; return *this; }
  ProcessOptions& Unprivileged() { unprivileged = true; return *this; }
  ProcessOptions& In(Redirect r) { in = std::move(r); return *this; }
  ProcessOptions& Out(Redirect r) { out = std::move(r); return *this; }
  ProcessOptions& Err(Redirect r) { err = std::move(r); return *this; }
  // TERM=linux in place of any TERM given, COLORTERM unset (as on the
  // console), and the output read as the Linux console reads it
  // (LinuxConsoleFeed: its palette and bright colours).
  ProcessOptions& LinuxConsole();

  std::vector<std::string> argv;     // argv[0] is the program's path
  std::vector<std::string> env;      // "NAME=value" entries added to (or replacing in) the test's
  std::vector<std::string> unset;    // names removed from the environment
  std::string working_directory;     // empty: the test's own
  int columns = 80;
  int rows = 25;
  // Run as uid/gid 65534 (needs root). The program runs from a copy in a
  // scratch directory every user can reach, so that it starts wherever
  // the build lies (under root's home of mode 0700, for instance).
  bool unprivileged = false;
  Redirect in;
  Redirect out;
  Redirect err;
  bool linux_console = false;
  // clang-format on
};

// Exit code of a child: its status, or 128 + the signal that ended it.
inline constexpr int kStillRunning = -1;

// A copy of a program (mode 0755) in a fresh scratch directory open to
// every user; removed with it.
class ReachableCopy {
 public:
  explicit ReachableCopy(const std::string& program);
  const std::string& path() const { return path_; }

 private:
  ScratchDir dir_;
  std::string path_;
};

// True when this process may switch a child to the unprivileged user.
bool CanDropPrivileges();

class PtyProcess {
 public:
  // Starts the program; throws std::runtime_error when it cannot be started.
  explicit PtyProcess(ProcessOptions options);
  ~PtyProcess();
  PtyProcess(const PtyProcess&) = delete;
  PtyProcess& operator=(const PtyProcess&) = delete;

  // Writes bytes to the terminal's keyboard side, pumping output meanwhile.
  void Send(std::string_view bytes);

  // Reads what the program has written so far (waiting at most timeout).
  void Pump(std::chrono::milliseconds timeout = 0ms);

  // Pumps until predicate(screen, raw output) holds; false on timeout.
  bool WaitFor(const std::function<bool(const VtermScreen&, const std::string&)>& predicate,
               std::chrono::milliseconds timeout = 5s);
  // Pumps until the raw output contains text; false on timeout.
  bool WaitForOutput(std::string_view text, std::chrono::milliseconds timeout = 5s);
  // Pumps until the raw output contains text at least times times (a line
  // mode prompt written anew for each pass, say); false on timeout.
  bool WaitForOutputTimes(std::string_view text, std::size_t times,
                          std::chrono::milliseconds timeout = 5s);

  // Waits for the end and returns the exit code (128 + signal when killed
  // by one). On timeout the child is killed and kStillRunning returned.
  int Wait(std::chrono::milliseconds timeout = 10s);
  bool Running();

  void Signal(int signo);
  // New terminal size, announced with SIGWINCH by the terminal driver.
  void Resize(int columns, int rows);
  // The link drops: the terminal's other side is closed, so the terminal
  // hangs up (SIGHUP to the session's leader; the program's writes fail
  // with EIO, its reads find the end). Nothing is read or sent after it.
  void HangUp();

  // The terminal's modes as the program's side of the pty has them now,
  // and as they were before the program started.
  termios SlaveModes() const;
  const termios& initial_modes() const { return initial_modes_; }
  int slave_fd() const { return slave_fd_; }
  pid_t pid() const { return pid_; }

  // The program, its state (running, its exit code or signal, killed
  // after a wait ran out), its screen with the cursor, and the last bytes
  // it wrote: what a failure message needs.
  std::string Describe();

  const VtermScreen& screen() const { return screen_; }
  VtermScreen& screen() { return screen_; }
  const std::string& output() const { return raw_; }
  // The output is read as the Linux console reads it.
  bool linux_console() const { return console_feed_ != nullptr; }

 private:
  // Reads all that is available now; false when nothing came.
  bool ReadAvailable();
  bool Reap(bool block);

  std::unique_ptr<ReachableCopy> program_copy_;  // for an unprivileged run
  int master_fd_ = -1;
  int slave_fd_ = -1;  // kept open so that the pty outlives the child
  pid_t pid_ = -1;
  int exit_code_ = kStillRunning;
  bool killed_after_timeout_ = false;
  std::string program_;
  termios initial_modes_{};
  VtermScreen screen_;
  std::unique_ptr<LinuxConsoleFeed> console_feed_;  // feeds screen_ on the Linux console
  std::string raw_;
};

struct RunResult {
  int exit_code = kStillRunning;  // kStillRunning: killed after the timeout
  std::string out;
  std::string err;
};

// Runs a program in a new session without a controlling terminal, stdin
// from /dev/null (unless options.in says otherwise), capturing stdout and
// stderr (options.out/err are ignored).
RunResult RunWithoutTerminal(ProcessOptions options, std::chrono::milliseconds timeout = 10s);

}  // namespace test_support
