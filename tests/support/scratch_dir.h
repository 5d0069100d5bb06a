// Scratch space for tests: a fresh directory removed with everything in it
// at the end, a single temporary file, and whole-file reads and writes.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// The directory for temporary files: TMPDIR when set and not empty,
// otherwise /tmp.
std::string TemporaryDirectory();

// Replaces whatever stands at path (a file, a symbolic link) by a new file
// holding bytes, with the given permission bits; throws when it cannot.
void WriteFile(const std::string& path, std::string_view bytes, mode_t mode = 0644);
// The file's bytes; empty when it cannot be read.
std::string ReadFile(const std::string& path);
// True when an entry of any kind stands at path (a dangling symbolic link
// counts).
bool FileExists(const std::string& path);

// A fresh directory named prefix followed by six random characters, made
// in parent; removed with everything in it when the object goes.
class ScratchDir {
 public:
  explicit ScratchDir(std::string_view prefix, const std::string& parent = TemporaryDirectory());
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string PathOf(std::string_view name) const;

  // Lets every user create, read and remove entries in the directory (for
  // a child switched to an unprivileged user).
  void OpenToEveryUser() const;

  void Write(std::string_view name, std::string_view bytes, mode_t mode = 0644) const;
  std::string Read(std::string_view name) const;
  bool Exists(std::string_view name) const;
  // Names of the entries, sorted.
  std::vector<std::string> Entries() const;
  void MakeDirectory(std::string_view name) const;
  void Symlink(std::string_view name, const std::string& target) const;
  void Chmod(std::string_view name, mode_t mode) const;

 private:
  std::string path_;
};

// A new empty file (mode 0600) named prefix followed by six random
// characters in the temporary directory; removed when the object goes.
class TempFile {
 public:
  explicit TempFile(std::string_view prefix);
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::string& path() const { return path_; }
  std::string Read() const { return ReadFile(path_); }
  void Write(std::string_view bytes) const { WriteFile(path_, bytes, 0600); }

 private:
  std::string path_;
};

}  // namespace test_support
