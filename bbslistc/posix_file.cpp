#include "bbslistc/posix_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "bbslistc/file_error.h"
#include "bbslistc/permission_bits.h"

namespace bbslistc {

PosixFile::~PosixFile() {
  if (fd_ >= 0) ::close(fd_);
}

int PosixFile::Open(const std::string& path, int flags) {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  // Before the open, so that a read-only file is never truncated.
  if (const int refused = RefusedByPermissionBits(path, flags)) return refused;
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, kCreatedFileMode);
  } while (fd < 0 && errno == EINTR);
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
  return 0;
}

void PosixFile::Fail(int err, console::FileOperation operation, std::uint16_t where) const {
  throw FileError{console::ErrorNumberFor(err, operation), {file_group_, where}};
}

std::size_t PosixFile::Read(std::span<std::uint8_t> into) {
  if (fd_ < 0) Fail(EBADF, console::FileOperation::kRead, kLocRead);
  for (;;) {
    const ssize_t n = ::read(fd_, into.data(), into.size());
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) Fail(errno, console::FileOperation::kRead, kLocRead);
  }
}

std::uint64_t PosixFile::Size() {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) {
    Fail(fd_ < 0 ? EBADF : errno, console::FileOperation::kOther, kLocSize);
  }
  return st.st_size < 0 ? 0 : static_cast<std::uint64_t>(st.st_size);
}

void PosixFile::Write(std::span<const std::uint8_t> bytes) {
  if (fd_ < 0) Fail(EBADF, console::FileOperation::kWrite, kLocWrite);
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno, console::FileOperation::kWrite, kLocWrite);
    }
    if (n == 0) throw FileError{console::kErrorDiskWrite, {file_group_, kLocWrite}};
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
}

void PosixFile::Close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  fd_ = -1;
  // The descriptor is gone after close(2) whatever it returns; EINTR is
  // therefore not retried.
  if (::close(fd) != 0 && errno != EINTR) {
    Fail(errno, console::FileOperation::kClose, kLocClose);
  }
}

}  // namespace bbslistc
