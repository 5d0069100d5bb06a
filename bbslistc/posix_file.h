// One open file of the run, owned by its descriptor. Opening reports the
// errno value to the caller (the input checks take it themselves); every
// later operation throws FileError located at this file's group.
#pragma once

#include <cstdint>
#include <string>

#include "bbslistc/byte_stream.h"
#include "bbslistc/report_location.h"
#include "console/error_number.h"

namespace bbslistc {

class PosixFile final : public ByteSource, public ByteSink {
 public:
  // file_group: the file's group in the fatal error report (kLocBbsList...).
  explicit PosixFile(std::uint16_t file_group) : file_group_(file_group) {}
  ~PosixFile() override;
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  // Opens path with open(2) flags (closing a file still open first); 0 or
  // the errno value. A directory never counts as opened (EISDIR); the
  // permission bits count for every user, root included
  // (permission_bits.h).
  int Open(const std::string& path, int flags);
  bool is_open() const { return fd_ >= 0; }

  std::size_t Read(std::span<std::uint8_t> into) override;
  std::uint64_t Size() override;
  // A write that stores nothing at all counts as a full device (101).
  void Write(std::span<const std::uint8_t> bytes) override;
  // Closes the file; a failure throws.
  void Close();

 private:
  [[noreturn]] void Fail(int err, console::FileOperation operation, std::uint16_t where) const;

  std::uint16_t file_group_;
  int fd_ = -1;
};

// Mode bits of a created file: read and write for all, less the umask.
inline constexpr unsigned kCreatedFileMode = 0666;

}  // namespace bbslistc
