#include "bbslistc/posix_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "bbslistc/file_error.h"
#include "board/permission_bits.h"
#include "console/posix/signal_hold.h"
#include "console/posix/signal_table.h"

namespace bbslistc {

using board::RefusedByPermissionBits;

PosixFile::~PosixFile() {
  if (fd_ >= 0) ::close(fd_);
}

void PosixFile::Examine() const {
  if (cancellation_checks_ == nullptr) return;
  if (regular_) {
    cancellation_checks_->ExamineTermination();
  } else {
    cancellation_checks_->ExamineBreakAndTermination();
  }
}

void PosixFile::AwaitReady(short events) const {
  if (regular_) {
    Examine();
    return;
  }
  for (;;) {
    const console::SignalHold hold(console::HeldSignalSet());
    Examine();
    pollfd p{fd_, events, 0};
    // POLLHUP and POLLERR count as ready: the read or write that follows
    // reports the end or the failure.
    if (ppoll(&p, 1, nullptr, &hold.wait_mask()) > 0) return;
    if (errno != EINTR) return;
  }
}

int PosixFile::OpenWaiting(const std::string& path, int flags) const {
  for (;;) {
    {
      const console::SignalHold hold(console::HeldSignalSet());
      Examine();
    }
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, kCreatedFileMode);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

int PosixFile::Open(const std::string& path, int flags) {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  // Before the open, so that a read-only file is never truncated.
  if (const int refused = RefusedByPermissionBits(path, flags)) return refused;
  regular_ = true;
  // Opened without waiting (a FIFO opened for reading waits for a writer
  // in its first read instead, where a signal reaches the wait); a FIFO
  // opened for writing without a reader refuses that (ENXIO) and is
  // opened by the blocking call, which a signal cuts short.
  int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, kCreatedFileMode);
  if (fd < 0 && errno == ENXIO && (flags & O_ACCMODE) == O_WRONLY) {
    regular_ = false;
    fd = OpenWaiting(path, flags);
  } else if (fd >= 0) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  }
  if (fd < 0) return errno;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return err;
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    return EISDIR;
  }
  fd_ = fd;
  regular_ = S_ISREG(st.st_mode);
  device_ = st.st_dev;
  inode_ = st.st_ino;
  mode_ = st.st_mode;
  return 0;
}

bool PosixFile::IsSameFileAs(const PosixFile& other) const {
  return is_open() && other.is_open() && device_ == other.device_ && inode_ == other.inode_;
}

bool PosixFile::IsFileOf(int fd) const {
  struct stat st {};
  return is_open() && ::fstat(fd, &st) == 0 && st.st_dev == device_ && st.st_ino == inode_;
}

void PosixFile::Fail(int err, console::FileOperation operation) const {
  throw FailedOperation(err, file_group_, operation);
}

std::size_t PosixFile::Read(std::span<std::uint8_t> into) {
  if (fd_ < 0) Fail(EBADF, console::FileOperation::kRead);
  for (;;) {
    AwaitReady(POLLIN);
    const ssize_t n = ::read(fd_, into.data(), into.size());
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR && errno != EAGAIN) Fail(errno, console::FileOperation::kRead);
  }
}

std::uint64_t PosixFile::Size() {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) {
    Fail(fd_ < 0 ? EBADF : errno, console::FileOperation::kSizeQuery);
  }
  return st.st_size < 0 ? 0 : static_cast<std::uint64_t>(st.st_size);
}

void PosixFile::Write(std::span<const std::uint8_t> bytes) {
  if (fd_ < 0) Fail(EBADF, console::FileOperation::kWrite);
  while (!bytes.empty()) {
    AwaitReady(POLLOUT);
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      Fail(errno, console::FileOperation::kWrite);
    }
    if (n == 0)
      throw FileError{console::kErrorDiskWrite,
                      ReportLocation(file_group_, console::FileOperation::kWrite)};
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
}

void PosixFile::Truncate() {
  if (fd_ < 0) Fail(EBADF, console::FileOperation::kCreate);
  if (!regular_) return;
  while (::ftruncate(fd_, 0) != 0) {
    if (errno != EINTR) Fail(errno, console::FileOperation::kCreate);
  }
}

void PosixFile::Close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  fd_ = -1;
  // The descriptor is gone after close(2) whatever it returns; EINTR is
  // therefore not retried.
  if (::close(fd) != 0 && errno != EINTR) {
    Fail(errno, console::FileOperation::kClose);
  }
}

}  // namespace bbslistc
