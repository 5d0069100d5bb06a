#include "bbslist/list_replacement.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "bbslist/kept_attributes.h"
#include "board/list_kind.h"
#include "board/permission_bits.h"
#include "console/posix/signal_hold.h"
#include "console/posix/signal_table.h"

namespace bbslist {

namespace {

constexpr mode_t kPermissionBits = 07777;
constexpr mode_t kNewFileMode = 0666;
// The links followed from a list name to its file, as the kernel's limit.
constexpr int kMostLinksFollowed = 40;
// The temporary file's name around the list's: a leading dot (hidden),
// and a dot with the six characters mkstemp(3) fills in.
constexpr std::string_view kTemporaryPrefix = ".";
constexpr std::string_view kTemporarySuffix = ".XXXXXX";
// For a file system that will not tell its longest file name.
constexpr long kUsualNameMax = NAME_MAX;

[[noreturn]] void Fail(const std::string& what, int err) { FailWith(what, err); }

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
      std::string next = DirectoryOf(current);
      next += '/';
      next += link;
      current = std::move(next);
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

}  // namespace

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
    const console::SignalHold held(console::DefaultEndingSignalSet());
    fd_ = ::mkstemp(name.data());
    if (fd_ < 0) Fail("cannot create a new file in " + directory_, errno);
    temporary_ = name.data();
    removal_.Arm(temporary_);
  }
  ::fcntl(fd_, F_SETFD, FD_CLOEXEC);
  out_.emplace(fd_, "cannot write " + temporary_);
}

ListReplacement::~ListReplacement() {
  if (fd_ >= 0 || !temporary_.empty()) Discard();
}

void ListReplacement::Discard() {
  const console::SignalHold held(console::DefaultEndingSignalSet());
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  removal_.Disarm();
}

void ListReplacement::Write(std::string_view bytes) { out_->Write(bytes); }

void ListReplacement::Commit() {
  const std::string what = "cannot write " + temporary_;
  out_->Flush();
  // The new file gets the old one's owner and group where the user may
  // give them (root: both; others: a group they belong to), so that the
  // board's own user can still write the list that root imported.
  if (target_exists_ && ::fchown(fd_, owner_, group_) != 0 &&
      ::fchown(fd_, static_cast<uid_t>(-1), group_) != 0) {
    // Neither may be given: the new list keeps its maker's owner and group.
  }
  // After the owner: a change of owner may clear set-id bits.
  if (::fchmod(fd_, mode_) != 0) Fail("cannot set the permissions of " + temporary_, errno);
  // After the permission bits: an access list sets the group bits to its
  // mask, which a later chmod would change.
  if (target_exists_) KeepAttributes(target_, fd_);
  if (::fsync(fd_) != 0) Fail(what, errno);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) Fail(what, errno);
  {
    const console::SignalHold held(console::DefaultEndingSignalSet());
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
