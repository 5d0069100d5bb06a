/*
 * Sets up board directories for the tests, builds the list records that go into them, and computes
 * the listing a run should produce. Record makes well-formed records, RecordWithLengths takes raw
 * length bytes that may be wrong, and VariedRecords mixes the two. ReferenceListing turns the same
 * records into the expected text, which a test can compare with real output byte for byte.
 */
#include "tests/bbslistc/board_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

#include "bbslistc/listing_templates.h"
#include "board_list/bbs_record.h"

namespace bbslistc_test {

BoardDir::BoardDir() : ScratchDir("bbslistc.") { OpenToEveryUser(); }

// Passing false for ansi does not remove an ANSI.FLG left by an earlier call, so going back to the
// plain form needs a fresh directory.
void BoardDir::WriteInputs(std::string_view records, bool ansi) const {
  Write("BBSLIST.DAT", records);
  Write("HEADER.TXT", "");
  Write("FOOTER.TXT", "");
  if (ansi) Write("ANSI.FLG", "");
}

void BoardDir::HardLink(std::string_view name, const std::string& existing_path) const {
  if (::link(existing_path.c_str(), PathOf(name).c_str()) != 0)
    throw std::runtime_error("link failed");
}

void BoardDir::MakeFifo(std::string_view name) const {
  if (::mkfifo(PathOf(name).c_str(), 0666) != 0) throw std::runtime_error("mkfifo failed");
}

namespace {

// A room is one length byte and the characters after it, so 41 holds at most 40. The rooms leave
// no gaps: 41 + 37 = 78, and 206 + 37 = 243 ends the record. Changing one room moves every later
// offset.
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

// Fills each field to its limit, 238 bytes to a record. With 300 bytes the second record gets 62:
// 40 in the first field, 22 in the second, none in the rest. Empty input gives no records.
std::vector<Fields> FieldsHolding(std::string_view bytes) {
  std::vector<Fields> records;
  std::size_t at = 0;
  while (at < bytes.size()) {
    Fields f;
    std::string* values[5] = {&f.board_name, &f.plus_o, &f.number, &f.info, &f.added_by};
    for (int i = 0; i < 5; ++i) {
      const std::size_t n = std::min(kRooms[i] - 1, bytes.size() - at);
      values[i]->assign(bytes.substr(at, n));
      at += n;
    }
    records.push_back(f);
  }
  return records;
}

std::string RecordWithLengths(const unsigned char (&lengths)[5], char filler) {
  std::string r(kRecordSize, filler);
  for (int i = 0; i < 5; ++i) r[kOffsets[i]] = static_cast<char>(lengths[i]);
  return r;
}

std::vector<std::string> VariedRecords(int count) {
  std::vector<std::string> records;
  for (int i = 0; i < count; ++i) {
    const auto value = [i](std::size_t room, int salt) {
      // The remainder stays below the room, so Record never throws here: record 6 gets a board
      // name of 42 % 41 = 1 character.
      return std::string(static_cast<std::size_t>(i * 7 + salt) % room,
                         static_cast<char>('a' + salt));
    };
    if (i % 50 == 7) {
      // 255 and 200 are far past their rooms, 37 and 76 just one too many. The last length wraps
      // at 256, so record 257 gets 1.
      const unsigned char lengths[5] = {255, 37, 200, 76, static_cast<unsigned char>(i)};
      records.push_back(RecordWithLengths(lengths, 'z'));
    } else {
      records.push_back(
          Record({value(41, 0), value(37, 1), value(52, 2), value(76, 3), value(37, 4)}));
    }
  }
  return records;
}

std::string ReferenceListing(bool ansi, const std::vector<std::string>& records,
                             const std::vector<std::string>& header,
                             const std::vector<std::string>& footer) {
  const auto lines = [](std::span<const std::string_view> text) {
    std::string joined;
    for (std::string_view line : text) joined += std::string(line) + "\r\n";
    return joined;
  };
  std::string out;
  for (const std::string& line : header) out += line + "\r\n";
  for (const std::string& record : records) {
    for (std::size_t i = 0; i < bbslistc::kFieldCount; ++i) {
      const bbslistc::FieldLayout& f = bbslistc::kFieldLayouts[i];
      // A length byte past the field's capacity is cut to it, so a damaged 255 does not pull in
      // the next field's bytes.
      const std::size_t length =
          std::min<std::size_t>(static_cast<unsigned char>(record[f.offset]), f.capacity());
      out += ansi ? bbslistc::kFieldLabels[i].ansi : bbslistc::kFieldLabels[i].plain;
      out += record.substr(f.offset + 1, length);
      if (ansi) out += bbslistc::kAnsiValueEnd;
      out += "\r\n";
    }
    out += ansi ? lines(bbslistc::kAnsiSeparator) : lines(bbslistc::kPlainSeparator);
  }
  for (const std::string& line : footer) out += line + "\r\n";
  return out + (ansi ? lines(bbslistc::kAnsiCredit) : lines(bbslistc::kPlainCredit));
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
  // Without root the flag changes nothing, since the child already runs as an ordinary user.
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
