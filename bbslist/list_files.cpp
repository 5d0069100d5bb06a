#include "bbslist/list_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace bbslist {

namespace {

constexpr mode_t kPermissionBits = 07777;
constexpr mode_t kNewFileMode = 0666;

[[noreturn]] void Fail(const std::string& what, int err) {
  throw FileProblem(what + ": " + std::strerror(err));
}

// Reads the descriptor to its end; false with errno on a read failure.
bool ReadAll(int fd, std::string& into) {
  char block[65536];
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    into.append(block, static_cast<std::size_t>(n));
  }
}

// Writes all of bytes; false with errno on a failure.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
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

// What the new list takes over from the old one.
struct Target {
  mode_t mode;  // permission bits
  bool exists;
  uid_t owner;  // of the old list, when it exists
  gid_t group;
};

// The target as it stands, after checking that it may be replaced.
Target ExaminedTarget(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return {kNewFileMode & ~CurrentUmask(), false, 0, 0};
    Fail(path, errno);
  }
  if (S_ISDIR(st.st_mode)) Fail(path, EISDIR);
  if (!S_ISREG(st.st_mode)) throw FileProblem(path + ": not a regular file");
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
    throw FileProblem(path + ": read-only, not replaced (" + std::strerror(errno) + ")");
  }
  return {st.st_mode & kPermissionBits, true, st.st_uid, st.st_gid};
}

// The new file gets the old one's owner and group where the user may give
// them (root: both; others: a group they belong to), so that the board's
// own user can still write the list that root imported. Where that is
// not allowed the file stays the user's, as any file they write.
void TakeOverOwner(int fd, const Target& target) {
  if (!target.exists) return;
  if (::fchown(fd, target.owner, target.group) != 0) {
    (void)::fchown(fd, static_cast<uid_t>(-1), target.group);
  }
}

}  // namespace

std::string ReadWholeFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail(path, errno);
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    Fail(path, EISDIR);
  }
  std::string content;
  const bool read = ReadAll(fd, content);
  const int err = errno;
  ::close(fd);
  if (!read) Fail(path, err);
  return content;
}

std::string ReadStandardInput() {
  std::string content;
  if (!ReadAll(STDIN_FILENO, content)) Fail("standard input", errno);
  return content;
}

void WriteStandardOutput(std::string_view bytes) {
  if (!WriteAll(STDOUT_FILENO, bytes)) Fail("standard output", errno);
}

void ReplaceFile(const std::string& path, std::string_view bytes) {
  const Target target = ExaminedTarget(path);
  const std::string directory = DirectoryOf(path);
  std::string temporary = directory + "/." + BaseNameOf(path) + ".XXXXXX";
  std::vector<char> name(temporary.begin(), temporary.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) Fail("cannot create a new file in " + directory, errno);
  temporary = name.data();

  auto give_up = [&](const std::string& what, int err) {
    ::close(fd);
    ::unlink(temporary.c_str());
    Fail(what, err);
  };
  if (!WriteAll(fd, bytes)) give_up("cannot write " + temporary, errno);
  TakeOverOwner(fd, target);
  // After the owner: a change of owner may clear set-id bits.
  if (::fchmod(fd, target.mode) != 0) give_up("cannot set the permissions of " + temporary, errno);
  if (::fsync(fd) != 0) give_up("cannot write " + temporary, errno);
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(temporary.c_str());
    Fail("cannot write " + temporary, err);
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(temporary.c_str());
    Fail("cannot replace " + path, err);
  }
  // The rename reaches the disk with the directory.
  const int dir_fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    ::fsync(dir_fd);
    ::close(dir_fd);
  }
}

}  // namespace bbslist
