/*
 * Builds the board directory, the binary records and the program runs that the list compiler's
 * tests work with. A record is made by laying each field's length byte and characters at the
 * offsets of kFieldLayouts, and the helpers that fill fields walk that table in step with the
 * members of Fields. Failed set-up calls and oversized fields throw, so a test stops there instead
 * of running on wrong input.
 */
#include "tests/support/board_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

#include "board/bbs_record.h"

namespace bbslistc_test {

BoardDir::BoardDir() : ScratchDir("bbslistc.") { OpenToEveryUser(); }

void BoardDir::WriteInputs(std::string_view records, bool ansi) const {
  Write("BBSLIST.DAT", records);
  Write("HEADER.TXT", "");
  Write("FOOTER.TXT", "");
  if (ansi) Write("ANSI.FLG", "");
}

void BoardDir::HardLink(std::string_view name, const std::string& existing_path) const {
  // existing_path is used as given, while the new name is placed in this directory.
  if (::link(existing_path.c_str(), PathOf(name).c_str()) != 0)
    throw std::runtime_error("link failed");
}

void BoardDir::MakeFifo(std::string_view name) const {
  if (::mkfifo(PathOf(name).c_str(), 0666) != 0) throw std::runtime_error("mkfifo failed");
}

namespace {

using board::kFieldCount;
using board::kFieldLayouts;
using board::kRecordSize;

// The fields in record order (pointers to const for a const Fields).
template <typename F>
std::array<decltype(&std::declval<F&>().board_name), kFieldCount> ValuesOf(F& f) {
  // Callers use one index for this array and for kFieldLayouts, so the two orders must agree.
  return {&f.board_name, &f.plus_o, &f.number, &f.info, &f.added_by};
}

}  // namespace

std::string Record(const Fields& f, char stale) {
  // Everything starts out stale, and only the length bytes and characters are written over it:
  // "AB" gives the byte 2, then A and B, and the rest of the room stays stale.
  std::string r(kRecordSize, stale);
  const auto values = ValuesOf(f);
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    const board::FieldLayout& layout = kFieldLayouts[i];
    if (values[i]->size() > layout.capacity())
      throw std::logic_error("field too long for its room");
    r[layout.offset] = static_cast<char>(values[i]->size());
    // As many characters are replaced as are put in, so the record keeps its size.
    r.replace(layout.offset + 1, values[i]->size(), *values[i]);
  }
  return r;
}

std::vector<Fields> FieldsHolding(std::string_view bytes) {
  std::vector<Fields> records;
  std::size_t at = 0;
  while (at < bytes.size()) {
    Fields f;
    const auto values = ValuesOf(f);
    for (std::size_t i = 0; i < kFieldCount; ++i) {
      // Once the bytes run out, n is 0 and the remaining fields stay empty. Empty input gives no
      // record at all.
      const std::size_t n = std::min(kFieldLayouts[i].capacity(), bytes.size() - at);
      values[i]->assign(bytes.substr(at, n));
      at += n;
    }
    records.push_back(f);
  }
  return records;
}

std::string RecordWithLengths(const unsigned char (&lengths)[5], char filler) {
  std::string r(kRecordSize, filler);
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    // Lengths are written unchecked, so they can exceed the field's room, which Record would
    // refuse.
    r[kFieldLayouts[i].offset] = static_cast<char>(lengths[i]);
  }
  return r;
}

std::vector<std::string> VariedRecords(int count) {
  std::vector<std::string> records;
  for (int i = 0; i < count; ++i) {
    // This picks i = 7, 57, 107 and so on; a count below 8 gets no damaged record.
    if (i % 50 == 7) {
      // The last length follows i and wraps at 256: 57 stays 57, while 257 becomes 1.
      const unsigned char lengths[5] = {255, 37, 200, 76, static_cast<unsigned char>(i)};
      records.push_back(RecordWithLengths(lengths, 'z'));
      continue;
    }
    // Field k holds (7 i + k) modulo its room characters.
    Fields f;
    const auto values = ValuesOf(f);
    for (std::size_t k = 0; k < kFieldCount; ++k) {
      // The remainder runs from 0 to room - 1, so empty fields occur too. For i = 3 and k = 1 it
      // is 22 modulo the room, in letters b.
      values[k]->assign((static_cast<std::size_t>(i) * 7 + k) % kFieldLayouts[k].room,
                        static_cast<char>('a' + k));
    }
    records.push_back(Record(f));
  }
  return records;
}

std::string ConsoleText(const std::string& out) {
  std::string text;
  for (char c : out) {
    if (c != '\r') text += c;
  }
  return text;
}

test_support::RunResult RunCompiler(const BoardDir& dir, bool unprivileged) {
  test_support::ProcessOptions options({BBSLISTC_PATH});
  options.Directory(dir.path()).Env("TERM=xterm");
  // Only root has privileges to drop; an ordinary user runs the program as is.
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
