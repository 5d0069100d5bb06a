/*
 * Finds a directory entry by name with one lstat, and scans the directory comparing upper-cased
 * names only when that reports ENOENT. If the scan finds nothing or cannot start, the exact path
 * is returned.
 */
#include "board/file_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>

#include "console/model/ascii.h"

namespace board {

namespace {

std::string Join(const std::string& directory, std::string_view name) {
  std::string path = directory;
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  return path;
}

// Closes the directory stream on every way out.
class DirectoryStream {
 public:
  explicit DirectoryStream(const std::string& path) : dir_(::opendir(path.c_str())) {}
  ~DirectoryStream() {
    if (dir_ != nullptr) ::closedir(dir_);
  }
  DirectoryStream(const DirectoryStream&) = delete;
  DirectoryStream& operator=(const DirectoryStream&) = delete;
  DIR* get() const { return dir_; }

 private:
  DIR* dir_;
};

}  // namespace

std::string UpperCased(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = console::AsciiUpper(c);
  return upper;
}

std::string FindEntry(const std::string& directory, std::string_view name) {
  std::string exact = Join(directory, name);
  // lstat does not follow links, so a dangling symbolic link still counts as an existing entry.
  struct stat st {};
  // Any outcome but "no such entry" leaves the exact name to the open.
  if (::lstat(exact.c_str(), &st) == 0 || errno != ENOENT) return exact;

  const std::string wanted = UpperCased(name);
  // opendir fails on an empty path, hence "."; Join still gets the empty directory, so the result
  // has no "./" prefix.
  DirectoryStream dir(directory.empty() ? std::string(".") : directory);
  if (dir.get() == nullptr) return exact;
  std::optional<std::string> best;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view candidate = entry->d_name;
    if (UpperCased(candidate) != wanted) continue;
    // readdir promises no order, so the least name keeps the choice repeatable: "Header.txt" beats
    // "header.txt". The copy is needed because the next readdir may overwrite d_name.
    if (!best || candidate < *best) best = std::string(candidate);
  }
  return best ? Join(directory, *best) : exact;
}

}  // namespace board
