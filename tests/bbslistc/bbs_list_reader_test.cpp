// The record file reader on bytes in memory: field offsets, damaged length
// bytes, stale bytes, the end test by byte count and the short record.
#include "bbslistc/bbs_list_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bbslistc/byte_stream.h"
#include "bbslistc/file_error.h"
#include "tests/bbslistc/board_dir.h"

namespace {

using bbslistc::BbsListReader;
using bbslistc::BbsRecord;
using board_list::FieldId;
using bbslistc::MemorySource;
using bbslistc_test::Fields;
using bbslistc_test::Record;
using bbslistc_test::RecordWithLengths;

// The span points into the string and copies nothing, so the string must outlive every use of it.
// ReadAll keeps to this: its source and reader end before its argument does.
std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The values are copied into strings of their own because ReadAll fills the same record again for
// the next read. They stand in the order of kFieldLayouts, which the tests index by position.
std::vector<std::string> Values(const BbsRecord& r) {
  std::vector<std::string> v;
  for (const auto& f : board_list::kFieldLayouts) v.emplace_back(r.field(f.id));
  return v;
}

// Reads every record the way the run does; error holds the failure, if any.
struct ReadOutcome {
  // Records read before a failure are kept, so a test can check both how far the reader came and
  // why it stopped. The location has a meaning only when error is not 0.
  std::vector<std::vector<std::string>> records;
  int error = 0;
  console::ErrorLocation where;
};

ReadOutcome ReadAll(const std::string& file, std::size_t records_per_block = 256) {
  MemorySource source(Bytes(file));
  BbsListReader reader(source, records_per_block);
  ReadOutcome out;
  BbsRecord record;
  try {
    // AtEnd is asked before each read, so a file that ends after a whole record stops the loop
    // without an error. Leftover bytes lead to one more read, which throws before its record is
    // added.
    while (!reader.AtEnd()) {
      reader.ReadRecord(record);
      out.records.push_back(Values(record));
    }
  } catch (const bbslistc::FileError& e) {
    out.error = e.number;
    out.where = e.where;
  }
  return out;
}

TEST(BbsListReader, FieldsAtTheirOffsetsWithoutStaleBytes) {
  // The Q bytes fill the room behind each field's characters. The second record is nothing but
  // such bytes and zero lengths, so a reader that ignored the length bytes would show them.
  const std::string file = Record({"Amber Rose", "yes", "+1 555 0100", "2 nodes", "sysop"}, 'Q') +
                           Record({"", "", "", "", ""}, 'Q');
  const ReadOutcome out = ReadAll(file);
  ASSERT_EQ(out.error, 0);
  ASSERT_EQ(out.records.size(), 2u);
  EXPECT_EQ(out.records[0],
            (std::vector<std::string>{"Amber Rose", "yes", "+1 555 0100", "2 nodes", "sysop"}));
  EXPECT_EQ(out.records[1], (std::vector<std::string>(5, "")));
}

TEST(BbsListReader, BytesTakenExactlyAsStored) {
  // The length 11 is given because the zero byte in the middle would otherwise end the string
  // after 4 characters. Line ends and 1A are plain content here, not an end of the field or file.
  const std::string raw("\x1B[5m\x00\t\x7F\xB0\r\n\x1A", 11);
  const ReadOutcome out = ReadAll(Record({raw, " lead", "trail ", "", "x"}));
  ASSERT_EQ(out.records.size(), 1u);
  EXPECT_EQ(out.records[0][0], raw);
  EXPECT_EQ(out.records[0][1], " lead");
  EXPECT_EQ(out.records[0][2], "trail ");
}

TEST(BbsListReader, FullLengthFieldsShownWhole) {
  // Each field has exactly its room: 238 characters and 5 length bytes fill the 243 bytes of the
  // record.
  const Fields full{std::string(40, 'a'), std::string(36, 'b'), std::string(51, 'c'),
                    std::string(75, 'd'), std::string(36, 'e')};
  const ReadOutcome out = ReadAll(Record(full));
  ASSERT_EQ(out.records.size(), 1u);
  EXPECT_EQ(out.records[0], (std::vector<std::string>{full.board_name, full.plus_o, full.number,
                                                      full.info, full.added_by}));
}

// A damaged length byte is cut at the end of its field's room.
TEST(BbsListReader, DamagedLengthsCutAtTheRoom) {
  struct Case {
    unsigned char lengths[5];
    std::size_t expected[5];
  };
  // The first case is one over the room in each field, the smallest damage there is. The last
  // mixes good and damaged lengths: 40, 0 and 36 stay, while 200 becomes 36 and 76 becomes 75.
  const Case cases[] = {
      {{41, 37, 52, 76, 37}, {40, 36, 51, 75, 36}},
      {{255, 255, 255, 255, 255}, {40, 36, 51, 75, 36}},
      {{40, 200, 0, 76, 36}, {40, 36, 0, 75, 36}},
  };
  for (const Case& c : cases) {
    // The last record of the file: nothing after it may be read.
    const ReadOutcome out = ReadAll(RecordWithLengths(c.lengths, 'z'));
    ASSERT_EQ(out.records.size(), 1u);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(out.records[0][i].size(), c.expected[i]) << "field " << i;
      // The right size alone could hide a wrong offset. A neighbour's length byte shown as text
      // would not be a z.
      EXPECT_EQ(out.records[0][i].find_first_not_of('z'), std::string::npos) << "field " << i;
    }
  }
}

TEST(BbsListReader, EndFoundByByteCount) {
  const std::string rec = Record({"b", "p", "n", "i", "a"});
  struct Case {
    std::string file;
    std::size_t records;
    int error;
  };
  // A file whose size is a multiple of 243 ends normally. One byte over, or one byte short of a
  // record, gives error 100 after the whole records before it.
  const Case cases[] = {
      {"", 0, 0},
      {rec, 1, 0},
      {rec + rec + rec, 3, 0},
      {rec.substr(0, 1), 0, 100},
      {rec + rec + "x", 2, 100},
      {rec + rec.substr(0, 242), 1, 100},
  };
  for (const Case& c : cases) {
    // Blocks of one record and of many give the same outcome.
    for (std::size_t per_block : {std::size_t{1}, std::size_t{2}, std::size_t{256}}) {
      // Three records in blocks of 2 leave the last block half full, and a block of 256 is never
      // filled by these files.
      const ReadOutcome out = ReadAll(c.file, per_block);
      EXPECT_EQ(out.records.size(), c.records)
          << "size " << c.file.size() << " block " << per_block;
      EXPECT_EQ(out.error, c.error) << "size " << c.file.size();
      if (c.error != 0) {
        EXPECT_EQ(out.where.file, bbslistc::kLocBbsList);
        EXPECT_EQ(out.where.operation, bbslistc::kLocRead);
      }
    }
  }
}

TEST(BbsListReader, RecordsInFileOrderAcrossBlocks) {
  std::string file;
  for (int i = 0; i < 1000; ++i) file += Record({std::to_string(i), "", "", "", ""});
  // 1000 records are 142 blocks of 7 and 6 records over, so a record lost, repeated or swapped
  // where blocks meet would break the numbering.
  const ReadOutcome out = ReadAll(file, 7);
  ASSERT_EQ(out.records.size(), 1000u);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(out.records[i][0], std::to_string(i));
}

}  // namespace
