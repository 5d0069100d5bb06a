// quickkeys in the terminals sysops run (pterm, xterm, st) on an X server
// of its own (Xvfb on a free display), its keys typed on the terminal's
// own keyboard with xdotool; the stand-in interpreter named in COMSPEC
// notes which tool each key started. pterm is PuTTY's terminal: with the
// application cursor mode quickkeys sets, its Ctrl+arrows come as the
// normal mode's arrows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/launcher_test_support.h"
#include "tests/support/pty_process.h"
#include "tests/support/scratch_dir.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using launcher_test::ReadStandInRecords;
using launcher_test::StandInDirectory;
using Clock = std::chrono::steady_clock;

// Generous: a loaded machine may take long to start a server, a terminal
// and a menu with its fades; a right program never needs the whole wait.
constexpr auto kLongWait = 90s;

// The program's path as PATH finds it; empty when it is not installed.
std::string Which(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    std::string candidate = dir + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// A child process of the test's own, ended (SIGTERM, then SIGKILL) and
// reaped when the object goes.
class Child {
 public:
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env,
        int keep_fd = -1) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    for (const std::string& e : extra_env) {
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
    if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Child() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    const auto deadline = Clock::now() + 10s;
    while (waitpid(pid_, nullptr, WNOHANG) == 0) {
      if (Clock::now() > deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        break;
      }
      std::this_thread::sleep_for(10ms);
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  // The descriptor keep_fd is passed as.
  static constexpr int kPassedFd = 3;

 private:
  pid_t pid_ = -1;
};

// Xvfb on a display it finds free itself (-displayfd).
class XServer {
 public:
  XServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    server_ = std::make_unique<Child>(
        std::vector<std::string>{Which("Xvfb"), "-displayfd", std::to_string(Child::kPassedFd),
                                 "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
        std::vector<std::string>{}, fds[1]);
    close(fds[1]);
    std::string number;
    const auto deadline = Clock::now() + kLongWait;
    while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char c[16];
      const ssize_t n = read(fds[0], c, sizeof c);
      if (n <= 0) break;
      number.append(c, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    if (number.find('\n') != std::string::npos)
      display_ = ":" + number.substr(0, number.find('\n'));
  }
  // Empty when the server did not start.
  const std::string& display() const { return display_; }

 private:
  std::unique_ptr<Child> server_;
  std::string display_;
};

// Runs xdotool on the display; its standard output.
std::string Xdotool(const std::string& display, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), Which("xdotool"));
  test_support::ProcessOptions options(arguments);
  options.Env("DISPLAY=" + display);
  return test_support::RunWithoutTerminal(options, kLongWait).out;
}

// The program waits for a key on its terminal (ppoll on one descriptor
// without a time limit, as the key read does, where the fades' waits poll
// none), and the terminal has taken all it wrote: the modes it set are in
// force there.
bool WaitsForAKey(pid_t pid) {
  std::istringstream call(test_support::ReadFile("/proc/" + std::to_string(pid) + "/syscall"));
  std::string number, fds, count, timeout;
  call >> number >> fds >> count >> timeout;
  if (count != "0x1" || timeout != "0x0") return false;
  char tty[64] = {};
  const std::string link = "/proc/" + std::to_string(pid) + "/fd/0";
  if (readlink(link.c_str(), tty, sizeof tty - 1) <= 0) return false;
  const int fd = open(tty, O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  int unread = -1;
  const bool read = ioctl(fd, TIOCOUTQ, &unread) == 0;
  close(fd);
  return read && unread == 0;
}

template <typename Predicate>
bool Await(Predicate done, std::chrono::milliseconds timeout = kLongWait) {
  const auto deadline = Clock::now() + timeout;
  while (!done()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

bool Alive(pid_t pid) { return kill(pid, 0) == 0; }

struct TerminalCase {
  const char* name;
  const char* program;
  std::vector<std::string> options;  // before -e and the command
};

void PrintTo(const TerminalCase& terminal, std::ostream* os) { *os << terminal.name; }

class TerminalKeysTest : public ::testing::TestWithParam<TerminalCase> {};

// The keys typed at the menu, each line after the menu waits again, and
// the tool they start: the same in every terminal, as on a PC. Ctrl+Left
// chooses S (its scan code is 's'), Ctrl+Right (scan code 't') nothing,
// Right M (scan code 'M'). A plain arrow first shows the terminal honours
// the cursor mode.
TEST_P(TerminalKeysTest, ArrowsAndCtrlArrowsTypedOnTheTerminalsKeyboard) {
  const TerminalCase& terminal = GetParam();
  for (const char* tool : {"Xvfb", "xdotool", terminal.program}) {
    if (Which(tool).empty()) {
      // CI installs them all (tools/install-test-deps.sh).
      if (std::getenv("CI") != nullptr) FAIL() << tool << " is not installed";
      GTEST_SKIP() << tool << " is not installed";
    }
  }
  StandInDirectory dir;
  const XServer server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  const std::string pid_file = dir.PathOf("pid");
  std::vector<std::string> argv = {Which(terminal.program)};
  argv.insert(argv.end(), terminal.options.begin(), terminal.options.end());
  argv.insert(argv.end(),
              {"-e", "/bin/sh", "-c",
               "echo $$ > '" + pid_file + "' && exec '" + std::string(QUICKKEYS) + "'"});
  const Child term(argv, {"DISPLAY=" + server.display(), "COMSPEC=" + dir.Interpreter(),
                          "STAND_IN_RECORD=" + dir.Record(), "LC_ALL=C.UTF-8"});
  ASSERT_GT(term.pid(), 0);
  const std::string window = Xdotool(
      server.display(), {"search", "--sync", "--onlyvisible", "--pid", std::to_string(term.pid())});
  ASSERT_FALSE(window.empty()) << "no window of " << terminal.program;
  Xdotool(server.display(),
          {"windowfocus", "--sync", window.substr(0, window.find_first_of('\n'))});
  ASSERT_TRUE(Await([&] { return !test_support::ReadFile(pid_file).empty(); }));
  const pid_t quickkeys = std::atoi(test_support::ReadFile(pid_file).c_str());

  struct Step {
    std::vector<std::string> keys;
    const char* command;
  };
  const Step steps[] = {
      {{"Left", "ctrl+Left"}, "corvance string local"},
      {{"Left", "ctrl+Right", "u"}, "corvance user local"},
      {{"Right"}, "corvance modem local"},
  };
  std::size_t starts = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.command);
    ASSERT_TRUE(Await([&] { return WaitsForAKey(quickkeys); })) << "the menu never waited";
    std::vector<std::string> typing = {"key", "--delay", "100"};
    typing.insert(typing.end(), step.keys.begin(), step.keys.end());
    Xdotool(server.display(), typing);
    ++starts;
    ASSERT_TRUE(Await([&] { return ReadStandInRecords(dir.Record()).size() >= starts; }))
        << "no start";
    const auto records = ReadStandInRecords(dir.Record());
    ASSERT_EQ(records.size(), starts);
    EXPECT_EQ(records.back().at("argv[2]"), step.command);
  }
  ASSERT_TRUE(Await([&] { return WaitsForAKey(quickkeys); }));
  Xdotool(server.display(), {"key", "q"});
  EXPECT_TRUE(Await([&] { return !Alive(quickkeys); })) << "q did not end quickkeys";
  EXPECT_EQ(ReadStandInRecords(dir.Record()).size(), starts);
}

INSTANTIATE_TEST_SUITE_P(RealTerminals, TerminalKeysTest,
                         ::testing::Values(TerminalCase{"pterm", "pterm", {"-geometry", "80x25"}},
                                           TerminalCase{"xterm", "xterm", {"-geometry", "80x25"}},
                                           TerminalCase{"st", "stterm", {"-g", "80x25"}}),
                         [](const ::testing::TestParamInfo<TerminalCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
