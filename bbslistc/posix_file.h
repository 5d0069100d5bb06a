// One open file of the run, owned by its descriptor. Opening reports the
// errno value to the caller (the input checks take it themselves); every
// later operation throws FileError located at this file's group.
//
// No operation waits beyond the reach of the program's signals. A file
// that is not a regular one (a FIFO, a terminal, a device) may never be
// ready or never end: it is waited for in ppoll with the signals let in,
// and a break or a termination request ends the wait, and each block read
// from it, as the console's examination does. On a regular file only a
// termination request is acted on; a break keeps waiting for the console's
// next examination point.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "bbslistc/byte_stream.h"
#include "bbslistc/report_location.h"
#include "console/posix/cancellation_checks.h"
#include "console/posix/error_number.h"

namespace bbslistc {

class PosixFile final : public ByteSource, public ByteSink {
 public:
  // file_group: the file's group in the fatal error report (kLocBbsList...).
  explicit PosixFile(std::uint16_t file_group,
                     console::CancellationChecks* cancellation_checks = nullptr)
      : file_group_(file_group), cancellation_checks_(cancellation_checks) {}
  ~PosixFile() override;
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  // Opens path with open(2) flags (closing a file still open first); 0 or
  // the errno value. A directory never counts as opened (EISDIR); the
  // permission bits count for every user, root included
  // (board/permission_bits.h).
  int Open(const std::string& path, int flags);
  bool is_open() const { return fd_ >= 0; }
  // The open file's stat(2) mode, as the open found it.
  mode_t mode() const { return mode_; }
  // True when both are open on one file (its device and inode), whatever
  // names or links they were opened by.
  bool IsSameFileAs(const PosixFile& other) const;
  // True when the open descriptor fd (a standard stream) is this open file.
  bool IsFileOf(int fd) const;

  std::size_t Read(std::span<std::uint8_t> into) override;
  std::uint64_t Size() override;
  // A write that stores nothing at all counts as a full device (101).
  void Write(std::span<const std::uint8_t> bytes) override;
  // Empties a regular file opened for writing (what O_TRUNC does at the
  // open); other kinds of file have no length and are left alone. A
  // failure throws, located at the creation.
  void Truncate();
  // Closes the file; a failure throws.
  void Close();

 private:
  [[noreturn]] void Fail(int err, console::FileOperation operation) const;
  // The examination at a point where the file operation waits or reads on.
  void Examine() const;
  // Waits until the file is ready for events (POLLIN, POLLOUT), with the
  // signals let in; a file that is regular is always ready.
  void AwaitReady(short events) const;
  // A blocking open that a signal can cut short (a FIFO opened for writing
  // waits for a reader).
  int OpenWaiting(const std::string& path, int flags) const;

  std::uint16_t file_group_;
  console::CancellationChecks* cancellation_checks_;
  int fd_ = -1;
  bool regular_ = true;  // a regular file, which never makes a read or write wait
  dev_t device_ = 0;     // the open file's identity
  ino_t inode_ = 0;
  mode_t mode_ = 0;
};

// Mode bits of a created file: read and write for all, less the umask.
inline constexpr unsigned kCreatedFileMode = 0666;

}  // namespace bbslistc
