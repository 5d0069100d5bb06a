// A child process in a session of its own whose controlling terminal and
// standard streams are a new pseudo-terminal, and the reading of what it
// writes there, for the benchmarks that run a program on a terminal.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>

namespace test_support {

struct PtyChild {
  int master = -1;  // the terminal's other side, where the output is read
  pid_t pid = -1;   // -1: the child could not be started
};

// Forks a child on a new pseudo-terminal of columns x rows; it runs child
// and exits with what that returns (127 when the terminal cannot be opened).
PtyChild StartOnPty(int columns, int rows, const std::function<int()>& child);

// Reads what the child has written, waiting at most timeout_ms for the
// first byte, into buffer (at most room bytes); the bytes read, 0 if none.
std::size_t ReadOutput(const PtyChild& child, char* buffer, std::size_t room, int timeout_ms);

// Reads and drops the child's output until it has ended; returns its exit
// status (or -1 when it did not exit) and adds the bytes read to *drained.
int DrainUntilExit(const PtyChild& child, std::size_t* drained);

}  // namespace test_support
