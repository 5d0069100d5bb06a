#include "tests/bbslistc/board_dir.h"

#include <unistd.h>

#include <stdexcept>

namespace bbslistc_test {

BoardDir::BoardDir() : ScratchDir("bbslistc.") { OpenToEveryUser(); }

void BoardDir::WriteInputs(std::string_view records, bool ansi) const {
  Write("BBSLIST.DAT", records);
  Write("HEADER.TXT", "");
  Write("FOOTER.TXT", "");
  if (ansi) Write("ANSI.FLG", "");
}

namespace {

constexpr std::size_t kRecordSize = 243;
constexpr std::size_t kOffsets[5] = {0, 41, 78, 130, 206};
constexpr std::size_t kRooms[5] = {41, 37, 52, 76, 37};

}  // namespace

std::string Record(const Fields& f, char stale) {
  std::string r(kRecordSize, stale);
  const std::string* values[5] = {&f.board_name, &f.plus_o, &f.number, &f.info, &f.added_by};
  for (int i = 0; i < 5; ++i) {
    if (values[i]->size() >= kRooms[i]) throw std::logic_error("field too long for its room");
    r[kOffsets[i]] = static_cast<char>(values[i]->size());
    r.replace(kOffsets[i] + 1, values[i]->size(), *values[i]);
  }
  return r;
}

std::string RecordWithLengths(const unsigned char (&lengths)[5], char filler) {
  std::string r(kRecordSize, filler);
  for (int i = 0; i < 5; ++i) r[kOffsets[i]] = static_cast<char>(lengths[i]);
  return r;
}

test_support::RunResult RunCompiler(const BoardDir& dir, bool unprivileged) {
  test_support::ProcessOptions options({BBSLISTC_PATH});
  options.Directory(dir.path()).Env("TERM=xterm");
  if (unprivileged && RunningAsRoot()) options.Unprivileged();
  return test_support::RunWithoutTerminal(options);
}

std::string Golden(std::string_view name) {
  const std::string path = std::string(BBSLISTC_GOLDEN_DIR) + "/" + std::string(name);
  if (!test_support::FileExists(path))
    throw std::runtime_error("no golden file " + std::string(name));
  return test_support::ReadFile(path);
}

bool RunningAsRoot() { return ::geteuid() == 0; }

bool CanTestPermissions() { return !RunningAsRoot() || test_support::CanDropPrivileges(); }

}  // namespace bbslistc_test
