/*
 * Starts a function in a forked child on a new pseudo-terminal and reads its output from the
 * master side, until the child has ended if wanted.
 */
#include "tests/support/pty_child/pty_child.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <string>

namespace test_support {

namespace {

constexpr int kCannotStart = 127;
constexpr int kDrainPollMs = 100;

}  // namespace

PtyChild StartOnPty(int columns, int rows, const std::function<int()>& child) {
  PtyChild started;
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0) return started;
  if (grantpt(master) != 0 || unlockpt(master) != 0) {
    close(master);
    return started;
  }
  const std::string slave_name = ptsname(master);
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  const pid_t pid = fork();
  if (pid == 0) {
    close(master);
    // Has to come before the open: only a session leader without a controlling terminal gets one
    // by opening it.
    setsid();
    const int slave = open(slave_name.c_str(), O_RDWR);  // becomes the controlling terminal
    if (slave < 0) _exit(kCannotStart);
    ioctl(slave, TIOCSWINSZ, &size);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    dup2(slave, STDERR_FILENO);
    // The slave may itself have got a number from 0 to 2, and closing it then would take away a
    // standard stream.
    if (slave > STDERR_FILENO) close(slave);
    // _exit leaves out the exit handlers and stdio buffers inherited from the parent.
    _exit(child());
  }
  if (pid < 0) {
    close(master);
    return started;
  }
  started.master = master;
  started.pid = pid;
  return started;
}

std::size_t ReadOutput(const PtyChild& child, char* buffer, std::size_t room, int timeout_ms) {
  pollfd p{child.master, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0) return 0;
  const ssize_t got = read(child.master, buffer, room);
  return got > 0 ? static_cast<std::size_t>(got) : 0;
}

int DrainUntilExit(const PtyChild& child, std::size_t* drained) {
  char buffer[65536];
  for (;;) {
    const std::size_t got = ReadOutput(child, buffer, sizeof buffer, kDrainPollMs);
    *drained += got;
    // The child is polled for its end only after a read brought nothing, so pending output is
    // drained first. waitpid reaps it, so nobody else may wait for this pid.
    if (got > 0) continue;
    int status = 0;
    if (waitpid(child.pid, &status, WNOHANG) == child.pid) {
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
  }
}

}  // namespace test_support
