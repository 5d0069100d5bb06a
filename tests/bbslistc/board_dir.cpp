#include "tests/bbslistc/board_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace bbslistc_test {

namespace fs = std::filesystem;

BoardDir::BoardDir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/bbslistc.XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  ::chmod(path_.c_str(), 0777);
}

BoardDir::~BoardDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::string BoardDir::PathOf(std::string_view name) const {
  return path_ + "/" + std::string(name);
}

void BoardDir::Write(std::string_view name, std::string_view bytes, mode_t mode) const {
  const std::string p = PathOf(name);
  ::unlink(p.c_str());
  const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) throw std::runtime_error("cannot create " + p);
  const ssize_t n = ::write(fd, bytes.data(), bytes.size());
  ::close(fd);
  if (n != static_cast<ssize_t>(bytes.size())) throw std::runtime_error("cannot write " + p);
  ::chmod(p.c_str(), mode);
}

std::string BoardDir::Read(std::string_view name) const {
  std::ifstream in(PathOf(name), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool BoardDir::Exists(std::string_view name) const {
  struct stat st {};
  return ::lstat(PathOf(name).c_str(), &st) == 0;
}

std::vector<std::string> BoardDir::Entries() const {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(path_)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void BoardDir::MakeDirectory(std::string_view name) const { ::mkdir(PathOf(name).c_str(), 0777); }

void BoardDir::Symlink(std::string_view name, const std::string& target) const {
  if (::symlink(target.c_str(), PathOf(name).c_str()) != 0)
    throw std::runtime_error("symlink failed");
}

void BoardDir::Chmod(std::string_view name, mode_t mode) const {
  ::chmod(PathOf(name).c_str(), mode);
}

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
  std::ifstream in(std::string(BBSLISTC_GOLDEN_DIR) + "/" + std::string(name), std::ios::binary);
  if (!in) throw std::runtime_error("no golden file " + std::string(name));
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool RunningAsRoot() { return ::geteuid() == 0; }

bool CanTestPermissions() { return !RunningAsRoot() || test_support::CanDropPrivileges(); }

}  // namespace bbslistc_test
