// The file system side of the list tool: lists and texts opened with a
// clear reason when they cannot be used, read and written in blocks so
// that memory stays flat whatever their size. The atomic replacement of
// a list is list_replacement.h.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "board/byte_source.h"

namespace bbslist {

// A file that cannot be read or written; what() names the file and the
// reason ("BBSLIST.DAT: No such file or directory").
class FileProblem : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws FileProblem: what, then the reason the errno value err gives.
[[noreturn]] void FailWith(const std::string& what, int err);

// The list file a command works on when none is given: BBSLIST.DAT in the
// current directory, found as the list compiler finds it (an entry of
// that name, else one whose name matches it without regard to case).
std::string DefaultListPath();

// Which file a name or a descriptor is: two are one file when both agree.
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileId&) const = default;
};

// The file open on fd when it is a regular file (a terminal, a pipe or
// the null device is none).
std::optional<FileId> RegularFileId(int fd);
// The same for the file a path names (links followed).
std::optional<FileId> RegularFileIdOf(const std::string& path);

// True when writes to fd go to the end of its file (opened with O_APPEND,
// as the shell's >> does).
bool Appends(int fd);

// An open descriptor, closed with the object.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor();
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// A board list opened for reading. Only a regular file of a stable size
// is a list: a directory, a device or a FIFO is refused with FileProblem
// (a FIFO is never waited for), and so is a file whose size reads as 0
// but which holds bytes (a kernel's file under /proc, also through a
// link), since the count of records comes from the size. A file whose
// bytes read do not come to its size (one that changed while it was
// read, or a kernel's file of a nominal size) is refused at its end.
// It is the source of the board's record blocks (board/record_blocks.h).
class ListFile final : public board::ByteSource {
 public:
  explicit ListFile(const std::string& path);
  std::uint64_t size() const { return size_; }
  const FileId& id() const { return id_; }
  // Fills into as far as the list goes; fewer bytes only at its end.
  std::size_t Read(std::span<std::uint8_t> into) override;
  // The size the open found. Asked once every byte of it is read, it reads
  // a block more first, which must find the end (else the file grew).
  std::uint64_t Size() override;

 private:
  [[noreturn]] void FailUnstable(std::uint64_t bytes) const;

  std::string path_;
  Descriptor fd_;
  std::uint64_t size_ = 0;
  std::uint64_t read_ = 0;
  bool ended_ = false;  // a read found the end
  FileId id_;
};

// A text opened for reading (a file, FIFO or device; a directory is
// refused with FileProblem).
int OpenText(const std::string& path);

// Reads up to into.size() bytes, as one read(2) gives them; 0 at the end.
// Throws FileProblem naming name.
std::size_t ReadSome(int fd, std::span<char> into, const std::string& name);

// Writes all of bytes; throws FileProblem naming name.
void WriteAll(int fd, std::string_view bytes, const std::string& name);

// Bytes gathered into blocks before they are written to a descriptor: the
// one buffered writer of the list tool, for standard output and for a new
// list alike. A failure throws FileProblem naming name.
class BlockWriter {
 public:
  BlockWriter(int fd, std::string name);
  void Write(std::string_view bytes);
  // Writes what is gathered; throws FileProblem on a failure.
  void Flush();

 private:
  int fd_;
  std::string name_;
  std::string block_;
};

}  // namespace bbslist
