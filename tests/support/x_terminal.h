// Real terminals on an X server of the test's own: the programs found on
// PATH, child processes ended and reaped with the object, Xvfb on a free
// display, xdotool typing on it, and the wait for the program under test
// to wait for a key.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

// Generous: a loaded machine may take long to start a server, a terminal
// and a menu with its fades; a right program never needs the whole wait.
inline constexpr std::chrono::seconds kTerminalWait{90};

// The program's path as PATH finds it; empty when it is not installed.
std::string Which(const std::string& name);

// Polls done every 50 ms until it holds (true) or timeout passes (false).
template <typename Predicate>
bool Await(Predicate done, std::chrono::milliseconds timeout = kTerminalWait) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

bool Alive(pid_t pid);

// The program waits for a key on its terminal (ppoll on one descriptor
// without a time limit, as the key read does, where the fades' waits poll
// none), and the terminal has taken all it wrote: the modes it set are in
// force there (on the far side of a link, they are on their way).
bool WaitsForAKey(pid_t pid);

// A child process of the test's own, its standard streams on /dev/null,
// ended (SIGTERM, then SIGKILL) and reaped when the object goes.
// extra_env replaces or adds entries of the test's environment; keep_fd,
// when given, is passed as descriptor kPassedFd.
class Child {
 public:
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env,
        int keep_fd = -1);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  static constexpr int kPassedFd = 3;

 private:
  pid_t pid_ = -1;
};

// Xvfb on a display it finds free itself (-displayfd).
class XServer {
 public:
  XServer();
  // Empty when the server did not start.
  const std::string& display() const { return display_; }

 private:
  std::unique_ptr<Child> server_;
  std::string display_;
};

// Runs xdotool on the display; its standard output.
std::string Xdotool(const std::string& display, std::vector<std::string> arguments);

}  // namespace test_support
