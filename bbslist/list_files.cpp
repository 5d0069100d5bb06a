#include "bbslist/list_files.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "board/bbs_record.h"
#include "board/file_names.h"
#include "board/list_kind.h"
#include "board/permission_bits.h"
#include "board/record_blocks.h"

namespace bbslist {

namespace {

constexpr mode_t kPermissionBits = 07777;
constexpr mode_t kNewFileMode = 0666;
// Bytes gathered before a write: 256 records of the list.
constexpr std::size_t kBlockBytes = 256 * board::kRecordSize;
// The links followed from a list name to its file, as the kernel's limit.
constexpr int kMostLinksFollowed = 40;
// The temporary file's name around the list's: a leading dot (hidden),
// and a dot with the six characters mkstemp(3) fills in.
constexpr std::string_view kTemporaryPrefix = ".";
constexpr std::string_view kTemporarySuffix = ".XXXXXX";
// For a file system that will not tell its longest file name.
constexpr long kUsualNameMax = NAME_MAX;

[[noreturn]] void Fail(const std::string& what, int err) {
  throw FileProblem(what + ": " + std::strerror(err));
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// The file that path names once every symbolic link on its last part is
// followed (a link's relative target counts from the link's directory).
// The file itself need not exist yet: a link to a missing list makes it.
std::string FollowLinks(const std::string& path) {
  std::string current = path;
  for (int followed = 0; followed <= kMostLinksFollowed; ++followed) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0) {
      if (errno == ENOENT) return current;
      Fail(current, errno);
    }
    if (!S_ISLNK(st.st_mode)) return current;
    std::vector<char> target(static_cast<std::size_t>(PATH_MAX) + 1);
    const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
    if (length < 0) Fail(current, errno);
    if (static_cast<std::size_t>(length) >= target.size()) Fail(current, ENAMETOOLONG);
    const std::string link(target.data(), static_cast<std::size_t>(length));
    if (link.starts_with('/') || current.find('/') == std::string::npos) {
      current = link;
    } else {
      current = DirectoryOf(current) + "/" + link;
    }
  }
  Fail(path, ELOOP);
}

// The longest file name the directory's file system takes.
std::size_t NameMax(const std::string& directory) {
  const long name_max = ::pathconf(directory.c_str(), _PC_NAME_MAX);
  return static_cast<std::size_t>(name_max > 0 ? name_max : kUsualNameMax);
}

// A name longer than its file system takes is refused as such, before
// any look-up fails on it with a bare "File name too long".
void CheckNameLength(const std::string& path) {
  const std::size_t name_max = NameMax(DirectoryOf(path));
  const std::size_t length = BaseNameOf(path).size();
  if (length > name_max) {
    throw FileProblem(path + ": a file name of " + std::to_string(length) +
                      " bytes; the file system takes at most " + std::to_string(name_max));
  }
}

// The template of the temporary file beside target: ".NAME.XXXXXX", the
// name shortened where the whole would be longer than a file name may be.
std::string TemporaryTemplate(const std::string& directory, const std::string& target) {
  CheckNameLength(target);
  const std::string base = BaseNameOf(target);
  const std::size_t name_max = NameMax(directory);
  const std::size_t added = kTemporaryPrefix.size() + kTemporarySuffix.size();
  const std::string kept = base.substr(0, std::min(base.size(), name_max - added));
  std::string name =
      directory + "/" + std::string(kTemporaryPrefix) + kept + std::string(kTemporarySuffix);
  if (name.size() > RemovalOnSignal::Capacity()) {
    throw FileProblem(target + ": a path of " + std::to_string(target.size()) +
                      " bytes, too long for the temporary file beside it (at most " +
                      std::to_string(RemovalOnSignal::Capacity() - added) + ")");
  }
  return name;
}

bool WriteSome(int fd, std::string_view& bytes) {
  const ssize_t n = ::write(fd, bytes.data(), bytes.size());
  if (n < 0) return errno == EINTR;
  bytes.remove_prefix(static_cast<std::size_t>(n));
  return true;
}

}  // namespace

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
  return flags >= 0 && (flags & O_APPEND) != 0;
}

Descriptor::~Descriptor() {
  if (fd_ >= 0) ::close(fd_);
}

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
  if (read_ > size_ || (filled < into.size() && read_ != size_)) FailUnstable(read_);
  return filled;
}

std::uint64_t ListFile::Size() {
  if (read_ == size_ && !ended_) {
    std::vector<std::uint8_t> beyond(board::kRecordsPerBlock * board::kRecordSize);
    Read(beyond);
  }
  return size_;
}

int OpenText(const std::string& path) {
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

ListReplacement::ListReplacement(const std::string& path) {
  CheckNameLength(path);
  target_ = FollowLinks(path);
  directory_ = DirectoryOf(target_);
  struct stat st {};
  if (::stat(target_.c_str(), &st) == 0) {
    switch (board::KindOfList(st.st_mode)) {
      case board::ListKind::kList:
        break;
      case board::ListKind::kDirectory:
        Fail(target_, EISDIR);
      case board::ListKind::kNotAFile:
        throw FileProblem(target_ + ": not a regular file");
    }
    if (st.st_nlink > 1) {
      throw FileProblem(
          target_ + ": not replaced, the list has " + std::to_string(st.st_nlink) +
          " hard links and a new list would leave the other names with the old one; make "
          "them symbolic links to " +
          target_ + " (ln -sf), or copy the list to give it one name");
    }
    // By the permission bits first: they hold for root too, whom
    // access(2) always lets write.
    int refused = board::RefusedByPermissionBits(target_, O_WRONLY);
    if (refused == 0 && ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
      refused = errno;
    }
    if (refused != 0) {
      throw FileProblem(target_ + ": read-only, not replaced (" + std::strerror(refused) + ")");
    }
    target_exists_ = true;
    target_id_ = FileId{st.st_dev, st.st_ino};
    mode_ = st.st_mode & kPermissionBits;
    owner_ = st.st_uid;
    group_ = st.st_gid;
  } else if (errno == ENOENT) {
    mode_ = kNewFileMode & ~CurrentUmask();
  } else {
    Fail(target_, errno);
  }

  const std::string pattern = TemporaryTemplate(directory_, target_);
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  {
    // Created and armed in one step, so that no signal finds the file
    // made but not yet known to the handler.
    const EndingSignalsHeld held;
    fd_ = ::mkstemp(name.data());
    if (fd_ < 0) Fail("cannot create a new file in " + directory_, errno);
    temporary_ = name.data();
    removal_.Arm(temporary_);
  }
  ::fcntl(fd_, F_SETFD, FD_CLOEXEC);
  block_.reserve(kBlockBytes);
}

ListReplacement::~ListReplacement() {
  if (fd_ >= 0 || !temporary_.empty()) Discard();
}

void ListReplacement::Discard() {
  const EndingSignalsHeld held;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  removal_.Disarm();
}

void ListReplacement::Write(std::string_view bytes) {
  if (block_.size() + bytes.size() > kBlockBytes) {
    WriteAll(fd_, block_, "cannot write " + temporary_);
    block_.clear();
  }
  block_ += bytes;
}

void ListReplacement::Commit() {
  const std::string what = "cannot write " + temporary_;
  WriteAll(fd_, block_, what);
  block_.clear();
  // The new file gets the old one's owner and group where the user may
  // give them (root: both; others: a group they belong to), so that the
  // board's own user can still write the list that root imported.
  if (target_exists_ && ::fchown(fd_, owner_, group_) != 0 &&
      ::fchown(fd_, static_cast<uid_t>(-1), group_) != 0) {
    // Neither may be given: the new list keeps its maker's owner and group.
  }
  // After the owner: a change of owner may clear set-id bits.
  if (::fchmod(fd_, mode_) != 0) Fail("cannot set the permissions of " + temporary_, errno);
  if (::fsync(fd_) != 0) Fail(what, errno);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) Fail(what, errno);
  {
    const EndingSignalsHeld held;
    if (::rename(temporary_.c_str(), target_.c_str()) != 0)
      Fail("cannot replace " + target_, errno);
    temporary_.clear();
    removal_.Disarm();
  }
  // The rename reaches the disk with the directory.
  const Descriptor directory(::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() >= 0) ::fsync(directory.get());
}

}  // namespace bbslist
