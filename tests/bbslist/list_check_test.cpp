// The check of a list's bytes: the record count, each length byte larger
// than its room by record and field, and a partial record at the end.
#include "bbslist/list_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/board_dir.h"

namespace {

using bbslist::CheckList;
using bbslistc_test::Record;
using bbslistc_test::RecordWithLengths;
using board::FieldId;

TEST(ListCheck, Findings) {
  const std::string good = Record({"b", "p", "n", "i", "a"});
  // The room of each field in record order. With one length byte per field they fill the record:
  // 40 + 36 + 51 + 75 + 36 is 238, and 5 more make 243 bytes.
  const unsigned char full[5] = {40, 36, 51, 75, 36};
  const unsigned char over_by_one[5] = {41, 37, 52, 76, 37};
  const unsigned char info_damaged[5] = {0, 0, 0, 200, 0};
  struct Damage {
    // Records are counted from 1, so damage after one good record is in record 2.
    std::size_t record;
    FieldId field;
    unsigned length;
  };
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t records;
    std::vector<Damage> damaged;
    // Bytes left after the last whole record, from 0 to 242; they are not counted in records.
    std::size_t partial;
  };
  // A length equal to the room is sound, and one more is damage. Damaged records still count as
  // records: 243 damaged bytes and 10 more give 1 record and a remainder of 10.
  const Case cases[] = {
      {"empty", "", 0, {}, 0},
      {"two sound records", good + good, 2, {}, 0},
      {"every field at its room", RecordWithLengths(full, 'x'), 1, {}, 0},
      {"every field one over",
       good + RecordWithLengths(over_by_one, 'x'),
       2,
       {{2, FieldId::kBoardName, 41},
        {2, FieldId::kPlusO, 37},
        {2, FieldId::kNumber, 52},
        {2, FieldId::kInfo, 76},
        {2, FieldId::kAddedBy, 37}},
       0},
      {"damage in the third record",
       good + good + RecordWithLengths(info_damaged, 'x'),
       3,
       {{3, FieldId::kInfo, 200}},
       0},
      {"one byte of a partial record", good + "x", 1, {}, 1},
      {"242 bytes only", good.substr(0, 242), 0, {}, 242},
      {"damage and a partial record",
       RecordWithLengths(info_damaged, 'x') + good.substr(0, 10),
       1,
       {{1, FieldId::kInfo, 200}},
       10},
  };
  for (const Case& c : cases) {
    const auto findings =
        CheckList({reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size()});
    EXPECT_EQ(findings.records, c.records) << c.name;
    EXPECT_EQ(findings.partial_bytes, c.partial) << c.name;
    // This must stop the test on a mismatch, because the loop below indexes both vectors by the
    // expected size and would read past the end of a shorter result.
    ASSERT_EQ(findings.damaged.size(), c.damaged.size()) << c.name;
    for (std::size_t i = 0; i < c.damaged.size(); ++i) {
      EXPECT_EQ(findings.damaged[i].record, c.damaged[i].record) << c.name;
      EXPECT_EQ(findings.damaged[i].field, c.damaged[i].field) << c.name;
      EXPECT_EQ(findings.damaged[i].length, c.damaged[i].length) << c.name;
    }
    // Either kind of finding alone makes the list unsound; an empty list has neither and is sound.
    EXPECT_EQ(findings.Sound(), c.damaged.empty() && c.partial == 0) << c.name;
  }
}

}  // namespace
