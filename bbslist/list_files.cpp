/*
 * Opens, reads and writes the tool's files through bare descriptors, turning a failed open, read
 * or write into a FileProblem. A list's size is fixed when it is opened and later reads are
 * counted against it, so a file that shrinks or grows meanwhile is refused. Output is gathered in
 * memory and goes out when a block would overflow or on Flush, so a writer's last call has to be
 * Flush.
 */
#include "bbslist/list_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "board/bbs_record.h"
#include "board/file_names.h"
#include "board/list_kind.h"
#include "board/permission_bits.h"
#include "board/record_blocks.h"

namespace bbslist {

namespace {

// Bytes gathered before a write: 256 records of the list.
constexpr std::size_t kBlockBytes = 256 * board::kRecordSize;

[[noreturn]] void Fail(const std::string& what, int err) { FailWith(what, err); }

// True means go on, also after an interrupted write, which leaves bytes as they were for another
// try. After false, errno still holds the reason for WriteAll.
bool WriteSome(int fd, std::string_view& bytes) {
  const ssize_t n = ::write(fd, bytes.data(), bytes.size());
  if (n < 0) return errno == EINTR;
  bytes.remove_prefix(static_cast<std::size_t>(n));
  return true;
}

}  // namespace

void FailWith(const std::string& what, int err) {
  throw FileProblem(what + ": " + std::strerror(err));
}

std::string DefaultListPath() { return board::FindEntry(std::string(), board::kBbsListName); }

std::optional<FileId> RegularFileId(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileId{st.st_dev, st.st_ino};
}

std::optional<FileId> RegularFileIdOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileId{st.st_dev, st.st_ino};
}

bool Appends(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  // A failed fcntl gives -1, which has every bit set, so without the sign test it would pass for
  // O_APPEND.
  return flags >= 0 && (flags & O_APPEND) != 0;
}

Descriptor::~Descriptor() {
  if (fd_ >= 0) ::close(fd_);
}

// O_NONBLOCK lets the open of a FIFO return at once, to be refused by its mode below. A throw from
// the body still closes the file, as fd_ is already built.
ListFile::ListFile(const std::string& path)
    : path_(path), fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) {
  if (fd_.get() < 0) Fail(path, errno);
  struct stat st {};
  if (::fstat(fd_.get(), &st) != 0) Fail(path, errno);
  switch (board::KindOfList(st.st_mode)) {
    case board::ListKind::kList:
      break;
    case board::ListKind::kDirectory:
      Fail(path, EISDIR);
    case board::ListKind::kNotAFile:
      throw FileProblem(path + ": not a regular file (a list is a file of 243-byte records)");
  }
  size_ = static_cast<std::uint64_t>(st.st_size);
  id_ = FileId{st.st_dev, st.st_ino};
  if (size_ == 0) {
    // An empty list reads as empty; a byte here means the size is not
    // the file's (a list is never read twice, so it is not put back).
    char probe = 0;
    if (ReadSome(fd_.get(), {&probe, 1}, path_) != 0) FailUnstable(1);
  }
}

void ListFile::FailUnstable(std::uint64_t bytes) const {
  if (size_ == 0) {
    throw FileProblem(path_ +
                      ": its size reads as 0 bytes but it holds some: not a regular file of a "
                      "stable size (a kernel's file, as under /proc); copy it to a file first");
  }
  throw FileProblem(path_ + ": " + std::to_string(bytes) + " bytes read where its size said " +
                    std::to_string(size_) +
                    ": not a regular file of a stable size (a kernel's file, or one changed "
                    "while it was read)");
}

std::size_t ListFile::Read(std::span<std::uint8_t> into) {
  // Once the end is found, it is not looked for again.
  if (ended_) return 0;
  std::size_t filled = 0;
  while (filled < into.size()) {
    const std::size_t n = ReadSome(
        fd_.get(), {reinterpret_cast<char*>(into.data()) + filled, into.size() - filled}, path_);
    if (n == 0) {
      ended_ = true;
      break;
    }
    filled += n;
  }
  read_ += filled;
  // With a size of 486, an end found at 300 is refused, and so is a total above 486; a full buffer
  // at 300 only means that more is to come.
  if (read_ > size_ || (filled < into.size() && read_ != size_)) FailUnstable(read_);
  return filled;
}

std::uint64_t ListFile::Size() {
  // Reads that filled their buffers exactly have not met the end yet. One more must give 0 bytes,
  // or Read throws because read_ passes size_.
  if (read_ == size_ && !ended_) {
    std::vector<std::uint8_t> beyond(board::kRecordsPerBlock * board::kRecordSize);
    Read(beyond);
  }
  return size_;
}

int OpenText(const std::string& path) {
  // Without O_NONBLOCK the open of a FIFO waits for its writer. The caller has to close the
  // descriptor returned.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) Fail(path, errno);
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    Fail(path, EISDIR);
  }
  return fd;
}

std::size_t ReadSome(int fd, std::span<char> into, const std::string& name) {
  for (;;) {
    const ssize_t n = ::read(fd, into.data(), into.size());
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) Fail(name, errno);
  }
}

void WriteAll(int fd, std::string_view bytes, const std::string& name) {
  while (!bytes.empty()) {
    if (!WriteSome(fd, bytes)) Fail(name, errno);
  }
}

BlockWriter::BlockWriter(int fd, std::string name) : fd_(fd), name_(std::move(name)) {
  block_.reserve(kBlockBytes);
}

void BlockWriter::Write(std::string_view bytes) {
  // Flushing first keeps the bytes in order, also when a piece of a whole block or more goes
  // straight out. With 62000 of 62208 bytes held, 300 more send out the 62000 and are then held
  // alone.
  if (block_.size() + bytes.size() > kBlockBytes) Flush();
  if (bytes.size() >= kBlockBytes) {
    WriteAll(fd_, bytes, name_);
  } else {
    block_ += bytes;
  }
}

void BlockWriter::Flush() {
  WriteAll(fd_, block_, name_);
  block_.clear();
}

}  // namespace bbslist
