// The records of a real list file as export and check read them: damage
// and a remainder as findings in order, and a list that grows while it is
// read refused at its end, when its size is a whole number of read blocks
// as well as when it is not.
#include "bbslist/list_records.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "bbslist/list_files.h"
#include "board/record_blocks.h"
#include "tests/support/board_dir.h"

namespace {

using bbslistc_test::BoardDir;
using bbslistc_test::Record;
using bbslistc_test::RecordWithLengths;

std::string Records(std::size_t count) {
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i) bytes += Record({std::to_string(i), "", "", "", ""});
  return bytes;
}

void Append(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

TEST(ListRecords, FindingsInOrderWithTheRemainderLast) {
  BoardDir dir;
  const unsigned char damaged[5] = {0, 0, 0, 200, 0};
  dir.Write("BBSLIST.DAT",
            Record({"a", "", "", "", ""}) + RecordWithLengths(damaged, 'x') + "rest");
  const std::string path = dir.PathOf("BBSLIST.DAT");
  bbslist::ListFile list(path);
  std::vector<std::string> seen;
  bbslist::ReadList(
      list, path,
      [&](const board::BbsRecord& record) {
        seen.emplace_back(record.field(board::FieldId::kBoardName));
      },
      [&](const std::string& finding) { seen.push_back(finding); });
  EXPECT_EQ(seen,
            (std::vector<std::string>{
                "a", path + ": record 2: Info: length byte 200, room for 75\n", "",
                path + ": a partial record of 4 bytes after record 2 (records are 243 bytes)\n"}));
}

// Records added to the list once the last of them is read: a list whose
// end came in a short read is read no further, and is whole as read; one
// whose size is a whole number of blocks needs one read more to find its
// end, and that read finds the added bytes.
TEST(ListRecords, AListGrownWhileReadIsRefusedAtItsEnd) {
  const std::size_t block = board::kRecordsPerBlock;
  struct Case {
    std::size_t records;
    bool refused;
  };
  for (const Case& c :
       {Case{3, false}, Case{block + 3, false}, Case{block, true}, Case{2 * block, true}}) {
    BoardDir dir;
    dir.Write("BBSLIST.DAT", Records(c.records));
    const std::string path = dir.PathOf("BBSLIST.DAT");
    bbslist::ListFile list(path);
    std::size_t read = 0;
    std::string error;
    try {
      bbslist::ReadList(
          list, path,
          [&](const board::BbsRecord&) {
            if (++read == c.records) Append(path, Records(1));
          },
          [](const std::string& finding) { ADD_FAILURE() << finding; });
    } catch (const bbslist::FileProblem& problem) {
      error = problem.what();
    }
    EXPECT_EQ(read, c.records) << c.records;
    if (c.refused) {
      EXPECT_EQ(error, path + ": " + std::to_string((c.records + 1) * board::kRecordSize) +
                           " bytes read where its size said " +
                           std::to_string(c.records * board::kRecordSize) +
                           ": not a regular file of a stable size (a kernel's file, or one "
                           "changed while it was read)")
          << c.records;
    } else {
      EXPECT_EQ(error, "") << c.records;
    }
  }
}

}  // namespace
