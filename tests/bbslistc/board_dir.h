// Fixtures for the list compiler's tests: a temporary board directory with
// real files, records built field by field, and runs of the built program.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/pty_process.h"

namespace bbslistc_test {

// A fresh directory under TMPDIR (or /tmp), open to every user so that a
// child switched to the unprivileged user can work in it; removed with
// everything in it at the end.
class BoardDir {
 public:
  BoardDir();
  ~BoardDir();
  BoardDir(const BoardDir&) = delete;
  BoardDir& operator=(const BoardDir&) = delete;

  const std::string& path() const { return path_; }
  std::string PathOf(std::string_view name) const;

  void Write(std::string_view name, std::string_view bytes, mode_t mode = 0644) const;
  std::string Read(std::string_view name) const;
  bool Exists(std::string_view name) const;
  // Names of the entries, sorted.
  std::vector<std::string> Entries() const;
  void MakeDirectory(std::string_view name) const;
  void Symlink(std::string_view name, const std::string& target) const;
  void Chmod(std::string_view name, mode_t mode) const;

  // The usual inputs: the records, an empty header and footer, ANSI.FLG
  // when ansi.
  void WriteInputs(std::string_view records, bool ansi) const;

 private:
  std::string path_;
};

// One 243-byte record. Each field gets its length byte and characters;
// the rest of its room is filled with stale bytes that must never show.
struct Fields {
  std::string board_name, plus_o, number, info, added_by;
};
std::string Record(const Fields& fields, char stale = '#');
// A record with the given raw length bytes and every other byte filler.
std::string RecordWithLengths(const unsigned char (&lengths)[5], char filler);

// The built bbslistc, run without a terminal in the given directory.
test_support::RunResult RunCompiler(const BoardDir& dir, bool unprivileged = false);

// A golden listing from tests/bbslistc/golden.
std::string Golden(std::string_view name);

// True when the child can be made unprivileged, or the tests already run
// as an ordinary user (who meets permissions as such anyway).
bool CanTestPermissions();
bool RunningAsRoot();

}  // namespace bbslistc_test
