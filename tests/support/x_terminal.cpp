/*
 * Starts and ends the helper processes for tests on a real X terminal, and observes the programs
 * running there. XServer launches Xvfb through Child and learns its display number over a pipe;
 * Xdotool then sends input to that display. WaitsForAKey reads a process's state from Linux's
 * /proc, so that typing can wait until the program is ready. A Child owns its process and ends and
 * reaps it on destruction.
 */
#include "tests/support/x_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "tests/support/pty_process.h"
#include "tests/support/scratch_dir.h"

extern char** environ;

namespace test_support {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// How long a child is given to end on SIGTERM before SIGKILL.
constexpr auto kEndWait = 10s;
// How often Xvfb is started before the server counts as failed.
constexpr int kServerStarts = 3;

}  // namespace

// Returns the first executable match in PATH order, or an empty string when there is none.
std::string Which(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    std::string candidate = dir + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// Signal 0 only tests for existence; a child that has ended but has not been waited for still
// counts.
bool Alive(pid_t pid) { return kill(pid, 0) == 0; }

bool WaitsForAKey(pid_t pid) {
  std::istringstream call(ReadFile("/proc/" + std::to_string(pid) + "/syscall"));
  std::string number, fds, count, timeout;
  call >> number >> fds >> count >> timeout;
  // The fields after the call number are its arguments in hexadecimal: one descriptor and a zero
  // third argument, which for ppoll means no time limit. A process that is not in a system call
  // has no such fields, so it gives false.
  if (count != "0x1" || timeout != "0x0") return false;
  char tty[64] = {};
  const std::string link = "/proc/" + std::to_string(pid) + "/fd/0";
  if (readlink(link.c_str(), tty, sizeof tty - 1) <= 0) return false;
  // O_NOCTTY keeps the test from acquiring this terminal as its controlling one.
  const int fd = open(tty, O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  int unread = -1;
  const bool read = ioctl(fd, TIOCOUTQ, &unread) == 0;
  close(fd);
  // Output still queued means the terminal has yet to take in what the program wrote.
  return read && unread == 0;
}

Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env,
             int keep_fd) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  for (const std::string& e : extra_env) {
    // The name keeps its "=", so "DISPLAY=:1" replaces "DISPLAY=:0" but not "DISPLAY_X=1". Each
    // entry must contain one.
    const std::string name = e.substr(0, e.find('=') + 1);
    std::erase_if(env, [&](const std::string& o) { return o.starts_with(name); });
    env.push_back(e);
  }
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  envp.reserve(env.size() + 1);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  if (keep_fd >= 0) posix_spawn_file_actions_adddup2(&actions, keep_fd, kPassedFd);
  // posix_spawn does not search PATH, so argv must start with a path, as Which gives. On failure
  // pid_ is -1 and the destructor does nothing.
  if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
}

Child::~Child() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  const auto deadline = Clock::now() + kEndWait;
  // Zero means still running; once the child is reaped, or on an error, the loop ends.
  while (waitpid(pid_, nullptr, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(10ms);
  }
}

XServer::XServer() {
  // Servers starting at the same moment may pick the same free display,
  // and the later one then ends at once: it is started again.
  for (int attempt = 0; attempt < kServerStarts && display_.empty(); ++attempt) {
    int fds[2];
    if (pipe(fds) != 0) return;
    server_ = std::make_unique<Child>(
        std::vector<std::string>{Which("Xvfb"), "-displayfd", std::to_string(Child::kPassedFd),
                                 "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
        std::vector<std::string>{}, fds[1]);
    // With the parent's write end closed, a server that dies early shows as end of file, and the
    // next attempt starts without waiting for the deadline.
    close(fds[1]);
    std::string number;
    const auto deadline = Clock::now() + kTerminalWait;
    // The number may arrive in pieces, so only the newline completes it: "99\n" becomes ":99". The
    // short poll lets the deadline be checked again. If every attempt fails, display_ stays empty.
    while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char c[16];
      const ssize_t n = read(fds[0], c, sizeof c);
      if (n <= 0) break;
      number.append(c, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    const std::size_t end = number.find('\n');
    if (end != std::string::npos) display_ = std::string(":").append(number, 0, end);
  }
}

std::string Xdotool(const std::string& display, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), Which("xdotool"));
  ProcessOptions options(arguments);
  options.Env("DISPLAY=" + display);
  return RunWithoutTerminal(options, kTerminalWait).out;
}

}  // namespace test_support
