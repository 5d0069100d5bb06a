// The standard descriptors made sure of at a program's start, in a child
// process of the test whose descriptors are really closed: each closed
// one is opened on the null device (0 for reading, 1 and 2 for writing,
// kept across exec), an open one is left as it is, and a null device that
// cannot be opened is reported with the descriptor and the reason.
#include "console/posix/standard_streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

using console::OpenClosedStandardStreams;

// Far above the standard descriptors, so that closing those leaves it.
constexpr int kReportFd = 20;

struct Closed {
  const char* name;
  bool fd[3];
};
constexpr Closed kClosures[] = {
    {"0", {true, false, false}},     {"1", {false, true, false}},  {"2", {false, false, true}},
    {"0+1", {true, true, false}},    {"1+2", {false, true, true}}, {"all", {true, true, true}},
    {"none", {false, false, false}},
};

// What the child found after the call: for each standard descriptor "r",
// "w" or "-" (closed), "n" when it is the null device, "c" when it is
// closed across exec; then the failure, if any, as "fail FD ERRNO".
std::string Describe(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return "-";
  std::string d = (flags & O_ACCMODE) == O_RDONLY ? "r" : "w";
  struct stat st {};
  struct stat null {};
  if (::fstat(fd, &st) == 0 && ::stat(console::kNullDevice, &null) == 0 && S_ISCHR(st.st_mode) &&
      st.st_rdev == null.st_rdev) {
    d += "n";
  }
  if ((::fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0) d += "c";
  return d;
}

// Runs the call in a child with the given descriptors closed (the open
// ones are a pipe's writing end: not the null device) and returns what
// it found.
std::string RunInChild(const Closed& closed, const char* device) {
  int report[2];
  if (::pipe(report) != 0) return "no pipe";
  int open_stand_in[2];
  if (::pipe(open_stand_in) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(report[1], kReportFd);
    for (int fd = 0; fd < 3; ++fd) {
      if (closed.fd[fd]) {
        ::close(fd);
      } else {
        ::dup2(open_stand_in[1], fd);
      }
    }
    const auto failure = OpenClosedStandardStreams(device);
    std::string found = Describe(0) + " " + Describe(1) + " " + Describe(2);
    if (failure)
      found += " fail " + std::to_string(failure->fd) + " " + std::to_string(failure->err);
    if (::write(kReportFd, found.data(), found.size()) < 0) ::_exit(1);
    ::_exit(0);
  }
  ::close(report[1]);
  ::close(open_stand_in[0]);
  ::close(open_stand_in[1]);
  std::string found;
  char buffer[256];
  for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;)
    found.append(buffer, static_cast<std::size_t>(n));
  ::close(report[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return found;
}

TEST(StandardStreams, ClosedOnesOpenedOnTheNullDevice) {
  for (const Closed& c : kClosures) {
    const std::string expected = std::string(c.fd[0] ? "rn" : "w") + " " + (c.fd[1] ? "wn" : "w") +
                                 " " + (c.fd[2] ? "wn" : "w");
    EXPECT_EQ(RunInChild(c, console::kNullDevice), expected) << "closed: " << c.name;
  }
}

// Without the null device the first closed descriptor is named with the
// reason, and those after it are left closed.
TEST(StandardStreams, MissingNullDeviceIsReported) {
  const std::string missing = "/nonexistent/null";
  const std::string enoent = std::to_string(ENOENT);
  struct Case {
    Closed closed;
    std::string found;
  };
  const Case cases[] = {
      {kClosures[0], "- w w fail 0 " + enoent},
      {kClosures[2], "w w - fail 2 " + enoent},
      {kClosures[4], "w - - fail 1 " + enoent},
      {kClosures[5], "- - - fail 0 " + enoent},
      {kClosures[6], "w w w"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunInChild(c.closed, missing.c_str()), c.found) << "closed: " << c.closed.name;
  }
}

TEST(StandardStreams, FailureMessageNamesTheStream) {
  int err[2];
  ASSERT_EQ(::pipe(err), 0);
  const int saved = ::dup(STDERR_FILENO);
  ::dup2(err[1], STDERR_FILENO);
  console::ReportStandardStreamFailure("bbslist", {1, ENOENT});
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  ::close(err[1]);
  char buffer[256];
  const ssize_t n = ::read(err[0], buffer, sizeof buffer);
  ::close(err[0]);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)),
            "bbslist: cannot open /dev/null on the closed standard output: No such file or "
            "directory\n");
}

}  // namespace
