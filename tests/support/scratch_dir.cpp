/*
 * Makes uniquely named scratch directories and temporary files, and reads and writes whole files
 * by path. ScratchDir and TempFile hold only a path, which their constructors set once creation
 * has succeeded and their destructors use to remove what stands there. ScratchDir's methods turn
 * an entry name into a path with PathOf, then use the free functions or a system call.
 */
#include "tests/support/scratch_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace test_support {

namespace {

// What mkdtemp and mkstemp replace by random characters.
constexpr std::string_view kUniqueSuffix = "XXXXXX";

std::string UniqueTemplate(const std::string& parent, std::string_view prefix) {
  // mkdtemp and mkstemp need the six X's at the very end and overwrite them in place, so callers
  // pass a writable string.
  return parent + "/" + std::string(prefix) + std::string(kUniqueSuffix);
}

}  // namespace

std::string TemporaryDirectory() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

void WriteFile(const std::string& path, std::string_view bytes, mode_t mode) {
  ::unlink(path.c_str());
  // The old entry is unlinked first, so a symbolic link is replaced and its target left alone. The
  // file stays private while being written; the final chmod sets the exact mode, which the umask
  // does not reduce.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) throw std::runtime_error("cannot create " + path);
  const ssize_t n = ::write(fd, bytes.data(), bytes.size());
  ::close(fd);
  // A short write counts as failure too. The check follows close so that throwing leaks no
  // descriptor.
  if (n != static_cast<ssize_t>(bytes.size())) throw std::runtime_error("cannot write " + path);
  ::chmod(path.c_str(), mode);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool FileExists(const std::string& path) {
  struct stat st {};
  // lstat looks at a link itself and not at its target.
  return ::lstat(path.c_str(), &st) == 0;
}

ScratchDir::ScratchDir(std::string_view prefix, const std::string& parent) {
  std::string name = UniqueTemplate(parent, prefix);
  if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + name);
  path_ = name;
}

ScratchDir::~ScratchDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDir::PathOf(std::string_view name) const {
  return path_ + "/" + std::string(name);
}

// mkdtemp makes the directory with mode 0700, which would shut other users out.
void ScratchDir::OpenToEveryUser() const { ::chmod(path_.c_str(), 0777); }

void ScratchDir::Write(std::string_view name, std::string_view bytes, mode_t mode) const {
  WriteFile(PathOf(name), bytes, mode);
}

std::string ScratchDir::Read(std::string_view name) const { return ReadFile(PathOf(name)); }

bool ScratchDir::Exists(std::string_view name) const { return FileExists(PathOf(name)); }

std::vector<std::string> ScratchDir::Entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_))
    names.push_back(entry.path().filename().string());
  // Directory iteration has no set order; sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

void ScratchDir::MakeDirectory(std::string_view name) const { ::mkdir(PathOf(name).c_str(), 0777); }

void ScratchDir::Symlink(std::string_view name, const std::string& target) const {
  if (::symlink(target.c_str(), PathOf(name).c_str()) != 0)
    throw std::runtime_error("symlink failed");
}

void ScratchDir::Chmod(std::string_view name, mode_t mode) const {
  ::chmod(PathOf(name).c_str(), mode);
}

TempFile::TempFile(std::string_view prefix) {
  std::string name = UniqueTemplate(TemporaryDirectory(), prefix);
  // Creates the file as well as choosing its name, so no other process can take the name in
  // between.
  const int fd = ::mkstemp(name.data());
  if (fd < 0) throw std::runtime_error("mkstemp failed for " + name);
  ::close(fd);
  path_ = name;
}

// Removal goes by path, so it also works after Write has put a new file there.
TempFile::~TempFile() { ::unlink(path_.c_str()); }

}  // namespace test_support
