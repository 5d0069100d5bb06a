#include "console/posix/standard_streams.h"

#include <fcntl.h>
#include <sys/stat.h>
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

bool IsRegularFile(const struct stat& st) { return S_ISREG(st.st_mode); }

}  // namespace

std::optional<int> OutputThatIsTheInput() {
  struct stat input {};
  if (::fstat(STDIN_FILENO, &input) != 0 || !IsRegularFile(input)) return std::nullopt;
  // Standard error first: when both are the file, nothing may be said.
  for (const int fd : {STDERR_FILENO, STDOUT_FILENO}) {
    struct stat output {};
    if (::fstat(fd, &output) == 0 && output.st_dev == input.st_dev && output.st_ino == input.st_ino)
      return fd;
  }
  return std::nullopt;
}

void ReportOutputThatIsTheInput(std::string_view program, int fd) {
  if (fd == STDERR_FILENO) return;
  const std::string message = std::string(program) + ": " + kStreamNames[fd] +
                              " is the file the keys are read from; nothing written\n";
  const ssize_t written = ::write(STDERR_FILENO, message.data(), message.size());
  (void)written;  // nothing more can be done about a failed report
}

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
