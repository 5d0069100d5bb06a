// The record blocks on bytes in memory: field offsets, damaged length
// bytes, stale bytes, the end test by byte count and the remainder; and on
// a real file changed while it is read.
#include "board/record_blocks.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "board/byte_source.h"
#include "tests/doubles/changing_file.h"
#include "tests/support/board_dir.h"

namespace {

using bbslistc_test::BoardDir;
using bbslistc_test::Fields;
using bbslistc_test::Record;
using bbslistc_test::RecordWithLengths;
using board::BbsRecord;
using board::FieldId;
using board::MemorySource;
using board::RecordBlocks;
using test_doubles::ChangingFile;

std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::vector<std::string> Values(const BbsRecord& r) {
  std::vector<std::string> v;
  v.reserve(board::kFieldLayouts.size());
  for (const auto& f : board::kFieldLayouts) v.emplace_back(r.field(f.id));
  return v;
}

// Reads every record the way the programs do: the records taken, and the
// remainder found at the end, if any.
struct ReadOutcome {
  std::vector<std::vector<std::string>> records;
  std::size_t remainder = 0;
};

// A buffer's worth at a time, as the programs read; blocks of one record
// hand the records over one at a time.
ReadOutcome ReadAll(board::ByteSource& source, std::size_t records_per_block) {
  RecordBlocks blocks(source, records_per_block);
  ReadOutcome out;
  BbsRecord record;
  while (!blocks.AtEnd()) {
    const std::span<const std::uint8_t> taken = blocks.Take();
    if (taken.empty()) {
      out.remainder = blocks.remainder();
      EXPECT_NE(out.remainder, 0u);
      EXPECT_TRUE(blocks.AtEnd()) << "nothing is left after the remainder";
      break;
    }
    if (taken.size() % board::kRecordSize != 0) {
      ADD_FAILURE() << "taken " << taken.size() << " bytes";
      break;
    }
    for (std::size_t at = 0; at < taken.size(); at += board::kRecordSize) {
      record.Assign(taken.subspan(at).first<board::kRecordSize>());
      out.records.push_back(Values(record));
    }
  }
  EXPECT_EQ(blocks.records(), out.records.size());
  return out;
}

ReadOutcome ReadAll(const std::string& file, std::size_t records_per_block = 256) {
  MemorySource source(Bytes(file));
  return ReadAll(source, records_per_block);
}

TEST(RecordBlocks, FieldsAtTheirOffsetsWithoutStaleBytes) {
  const std::string file = Record({"Amber Rose", "yes", "+1 555 0100", "2 nodes", "sysop"}, 'Q') +
                           Record({"", "", "", "", ""}, 'Q');
  const ReadOutcome out = ReadAll(file);
  ASSERT_EQ(out.remainder, 0u);
  ASSERT_EQ(out.records.size(), 2u);
  EXPECT_EQ(out.records[0],
            (std::vector<std::string>{"Amber Rose", "yes", "+1 555 0100", "2 nodes", "sysop"}));
  EXPECT_EQ(out.records[1], (std::vector<std::string>(5, "")));
}

TEST(RecordBlocks, BytesTakenExactlyAsStored) {
  const std::string raw("\x1B[5m\x00\t\x7F\xB0\r\n\x1A", 11);
  const ReadOutcome out = ReadAll(Record({raw, " lead", "trail ", "", "x"}));
  ASSERT_EQ(out.records.size(), 1u);
  EXPECT_EQ(out.records[0][0], raw);
  EXPECT_EQ(out.records[0][1], " lead");
  EXPECT_EQ(out.records[0][2], "trail ");
}

TEST(RecordBlocks, FullLengthFieldsShownWhole) {
  const Fields full{std::string(40, 'a'), std::string(36, 'b'), std::string(51, 'c'),
                    std::string(75, 'd'), std::string(36, 'e')};
  const ReadOutcome out = ReadAll(Record(full));
  ASSERT_EQ(out.records.size(), 1u);
  EXPECT_EQ(out.records[0], (std::vector<std::string>{full.board_name, full.plus_o, full.number,
                                                      full.info, full.added_by}));
}

// A damaged length byte is cut at the end of its field's room.
TEST(RecordBlocks, DamagedLengthsCutAtTheRoom) {
  struct Case {
    unsigned char lengths[5];
    std::size_t expected[5];
  };
  const Case cases[] = {
      {{41, 37, 52, 76, 37}, {40, 36, 51, 75, 36}},
      {{255, 255, 255, 255, 255}, {40, 36, 51, 75, 36}},
      {{40, 200, 0, 76, 36}, {40, 36, 0, 75, 36}},
  };
  for (const Case& c : cases) {
    // The last record of the file: nothing after it may be read.
    const ReadOutcome out = ReadAll(RecordWithLengths(c.lengths, 'z'));
    ASSERT_EQ(out.records.size(), 1u);
    for (std::size_t i = 0; i < 5; ++i) {
      EXPECT_EQ(out.records[0][i].size(), c.expected[i]) << "field " << i;
      EXPECT_EQ(out.records[0][i].find_first_not_of('z'), std::string::npos) << "field " << i;
    }
  }
}

TEST(RecordBlocks, EndFoundByByteCount) {
  const std::string rec = Record({"b", "p", "n", "i", "a"});
  struct Case {
    std::string file;
    std::size_t records;
    std::size_t remainder;
  };
  const Case cases[] = {
      {"", 0, 0},
      {rec, 1, 0},
      {rec + rec + rec, 3, 0},
      {rec.substr(0, 1), 0, 1},
      {rec + rec + "x", 2, 1},
      {rec + rec.substr(0, 242), 1, 242},
  };
  for (const Case& c : cases) {
    // Blocks of one record and of many: the same outcome.
    for (std::size_t per_block : {std::size_t{1}, std::size_t{2}, std::size_t{256}}) {
      const ReadOutcome out = ReadAll(c.file, per_block);
      EXPECT_EQ(out.records.size(), c.records)
          << "size " << c.file.size() << " block " << per_block;
      EXPECT_EQ(out.remainder, c.remainder) << "size " << c.file.size();
    }
  }
}

TEST(RecordBlocks, RecordsInFileOrderAcrossBlocks) {
  std::string file;
  for (int i = 0; i < 1000; ++i) file += Record({std::to_string(i), "", "", "", ""});
  for (std::size_t per_block : {std::size_t{1}, std::size_t{7}}) {
    const ReadOutcome out = ReadAll(file, per_block);
    ASSERT_EQ(out.records.size(), 1000u);
    for (std::size_t i = 0; i < 1000; ++i) EXPECT_EQ(out.records[i][0], std::to_string(i));
  }
}

// The list as a real file that is changed on disk after a given read: the
// end test goes by the file's size when the position reaches the size known
// so far, so records added while it is read are read too, and a file cut
// short ends cleanly at a record boundary or with a remainder within a
// record.
TEST(RecordBlocks, FileChangedWhileRead) {
  const auto list = [](int from, int count) {
    std::string bytes;
    for (int i = from; i < from + count; ++i) bytes += Record({std::to_string(i), "", "", "", ""});
    return bytes;
  };
  constexpr std::size_t kPerBlock = 4;
  struct Case {
    const char* name;
    std::size_t change_after_read;
    std::function<void(const std::string& path)> change;
    std::size_t records;
    std::size_t remainder;
  };
  constexpr off_t kRecordBytes{board::kRecordSize};
  const auto cut_to = [](off_t bytes) {
    return [bytes](const std::string& path) { ASSERT_EQ(::truncate(path.c_str(), bytes), 0); };
  };
  const std::string added = list(10, 3);
  const auto append = [&added](const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::write(fd, added.data(), added.size()), static_cast<ssize_t>(added.size()));
    ::close(fd);
  };
  const Case cases[] = {
      {"unchanged", 0, nullptr, 10, 0},
      {"records added after the first block", 1, append, 13, 0},
      {"records added after the last block", 3, append, 13, 0},
      {"cut to the records read", 1, cut_to(4 * kRecordBytes), 4, 0},
      {"cut to fewer records than read", 1, cut_to(2 * kRecordBytes), 4, 0},
      {"cut to a record boundary further on", 1, cut_to(6 * kRecordBytes), 6, 0},
      {"cut within a record further on", 1, cut_to(5 * kRecordBytes + 100), 5, 100},
      {"cut to nothing", 1, cut_to(0), 4, 0},
  };
  for (const Case& c : cases) {
    BoardDir dir;
    dir.Write("BBSLIST.DAT", list(0, 10));
    const std::string path = dir.PathOf("BBSLIST.DAT");
    ChangingFile file(path, c.change_after_read, [&] {
      if (c.change) c.change(path);
    });
    const ReadOutcome out = ReadAll(file, kPerBlock);
    ASSERT_EQ(out.records.size(), c.records) << c.name;
    for (std::size_t i = 0; i < out.records.size(); ++i) {
      EXPECT_EQ(out.records[i][0], std::to_string(i)) << c.name;
    }
    EXPECT_EQ(out.remainder, c.remainder) << c.name;
  }
}

// The size is asked when the reading starts and when the position reaches
// the size known, not for every block.
TEST(RecordBlocks, SizeAskedOnlyAtTheKnownEnd) {
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes += Record({std::to_string(i), "", "", "", ""});
  BoardDir dir;
  dir.Write("BBSLIST.DAT", bytes);
  ChangingFile file(dir.PathOf("BBSLIST.DAT"), 0, nullptr);
  const ReadOutcome out = ReadAll(file, 16);
  EXPECT_EQ(out.records.size(), 1000u);
  EXPECT_EQ(file.sizes_asked, 2);
}

}  // namespace
