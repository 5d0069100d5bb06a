#include "console/posix/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace console {

namespace {

constexpr int kStandardStreams = 3;
constexpr const char* kStreamNames[kStandardStreams] = {"standard input", "standard output",
                                                        "standard error"};

bool IsClosed(int fd) { return ::fcntl(fd, F_GETFD) == -1 && errno == EBADF; }

}  // namespace

std::optional<StandardStreamFailure> OpenClosedStandardStreams(const char* null_device) {
  for (int fd = 0; fd < kStandardStreams; ++fd) {
    if (!IsClosed(fd)) continue;
    // Without O_CLOEXEC: a child started by the program finds them too.
    const int opened = ::open(null_device, (fd == STDIN_FILENO ? O_RDONLY : O_WRONLY) | O_NOCTTY);
    if (opened < 0) return StandardStreamFailure{fd, errno};
    // The lowest free number: fd itself, since those below it are open.
    if (opened != fd) {
      const int moved = ::dup2(opened, fd);
      const int err = errno;
      ::close(opened);
      if (moved < 0) return StandardStreamFailure{fd, err};
    }
  }
  return std::nullopt;
}

void ReportStandardStreamFailure(std::string_view program, const StandardStreamFailure& failure,
                                 const char* null_device) {
  const char* stream = failure.fd >= 0 && failure.fd < kStandardStreams ? kStreamNames[failure.fd]
                                                                        : "a standard descriptor";
  const std::string message = std::string(program) + ": cannot open " + null_device +
                              " on the closed " + stream + ": " + std::strerror(failure.err) + "\n";
  const ssize_t written = ::write(STDERR_FILENO, message.data(), message.size());
  (void)written;  // standard error may be the one closed
}

}  // namespace console
