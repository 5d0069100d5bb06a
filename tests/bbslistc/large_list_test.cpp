// A run on a list past 2 GiB, the size at which a build with 32-bit file
// offsets can no longer open or measure the list. The list is a sparse
// file: a few real records at its start and at its end, and between them
// holes, which read as zero records (every length byte 0) and take no disk.
// The listing is a FIFO read while it is written: only its size, its head
// and its tail are kept, and they must be those of the same list with a
// single zero record, the zero record's block repeated for the others.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "board/bbs_record.h"
#include "tests/support/board_dir.h"

namespace {

using bbslistc_test::BoardDir;
using bbslistc_test::kBanner;
using bbslistc_test::Record;
using bbslistc_test::ReferenceListing;

constexpr std::uint64_t kTwoGiB = std::uint64_t{1} << 31;
// The first record count whose list passes 2 GiB, and a few more.
constexpr std::uint64_t kRecords = kTwoGiB / board::kRecordSize + 8;
// The run reads and writes a few GB; the limit only ends a run that hangs.
constexpr auto kRunLimit = std::chrono::minutes(30);

// What the reader of a FIFO keeps of all it reads.
struct Kept {
  std::uint64_t size = 0;
  std::string head;
  std::string tail;
};

// Reads fd until its writer closes it (or until a writer that never wrote
// closes it), keeping the first head_bytes and the last tail_bytes.
Kept ReadKeepingEnds(int fd, std::size_t head_bytes, std::size_t tail_bytes) {
  Kept kept;
  pollfd wait_for_writer{fd, POLLIN, 0};
  while (poll(&wait_for_writer, 1, -1) < 0 && errno == EINTR) {
  }
  std::vector<char> block(1 << 20);
  for (;;) {
    const ssize_t n = read(fd, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    const auto got = static_cast<std::size_t>(n);
    kept.size += got;
    if (kept.head.size() < head_bytes) {
      kept.head.append(block.data(), std::min(got, head_bytes - kept.head.size()));
    }
    kept.tail.append(block.data(), got);
    if (kept.tail.size() > 2 * tail_bytes + block.size()) {
      kept.tail.erase(0, kept.tail.size() - tail_bytes);
    }
  }
  if (kept.tail.size() > tail_bytes) kept.tail.erase(0, kept.tail.size() - tail_bytes);
  return kept;
}

// The list: head, then zero records up to count records in all, then tail.
void WriteSparseList(const BoardDir& dir, const std::vector<std::string>& head, std::uint64_t count,
                     const std::vector<std::string>& tail) {
  const std::string path = dir.PathOf("BBSLIST.DAT");
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  const auto put = [fd](const std::vector<std::string>& records, std::uint64_t first) {
    for (std::size_t i = 0; i < records.size(); ++i) {
      const auto at = static_cast<off_t>((first + i) * board::kRecordSize);
      ASSERT_EQ(pwrite(fd, records[i].data(), records[i].size(), at),
                static_cast<ssize_t>(records[i].size()));
    }
  };
  ASSERT_EQ(ftruncate(fd, static_cast<off_t>(count * board::kRecordSize)), 0);
  put(head, 0);
  put(tail, count - tail.size());
  ASSERT_EQ(close(fd), 0);
}

std::vector<std::string> Concatenated(std::vector<std::string> a,
                                      const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(LargeList, PastTwoGiBTheLastRecordsAreListedAsInASmallList) {
  const std::vector<std::string> head = {
      Record({"The Amber Rose", "yes", "+1 555 0100", "14400 baud, 2 nodes", "sysop"}),
      Record({std::string(40, 'A'), std::string(36, 'B'), std::string(51, 'C'),
              std::string(75, 'D'), std::string(36, 'E')})};
  const std::vector<std::string> tail = {
      Record({"Past Two Gigabytes", "no", "+1 555 0199", "the last but one", "a sysop"}),
      Record({"The Very Last Board", "", "+1 555 0200", "\xB0\xB1\xB2 box \xC4\xCD", "z"})};
  const std::vector<std::string> header = {"== Boards ==", ""};
  const std::vector<std::string> footer = {"-- end --"};
  const std::vector<std::string> zero = {std::string(board::kRecordSize, '\0')};

  // The same list with one zero record, and the parts it shares with the
  // large one: everything up to its zero record's block, everything from it.
  const std::string small =
      ReferenceListing(false, Concatenated(Concatenated(head, zero), tail), header, footer);
  const std::size_t credit = ReferenceListing(false, {}, {}, {}).size();
  const std::size_t zero_block = ReferenceListing(false, zero, {}, {}).size() - credit;
  const std::size_t head_bytes =
      ReferenceListing(false, Concatenated(head, zero), header, {}).size() - credit;
  const std::size_t tail_bytes =
      ReferenceListing(false, Concatenated(zero, tail), {}, footer).size();
  const std::uint64_t zeros = kRecords - head.size() - tail.size();

  BoardDir dir;
  dir.WriteInputs("", false);
  dir.Write("HEADER.TXT", "== Boards ==\r\n\r\n");
  dir.Write("FOOTER.TXT", "-- end --\r\n");
  ASSERT_NO_FATAL_FAILURE(WriteSparseList(dir, head, kRecords, tail));
  ASSERT_GT(kRecords * board::kRecordSize, kTwoGiB);

  dir.MakeFifo("HS-BBSL.ANS");
  const std::string listing = dir.PathOf("HS-BBSL.ANS");
  // Opened before the run, so that the program's open for writing finds a
  // reader; without O_NONBLOCK the open itself would wait for the writer.
  const int reader = open(listing.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_EQ(fcntl(reader, F_SETFL, 0), 0);
  Kept kept;
  std::thread read_listing([&] { kept = ReadKeepingEnds(reader, head_bytes, tail_bytes); });

  test_support::ProcessOptions options({BBSLISTC_PATH});
  options.Directory(dir.path());
  const test_support::RunResult result = test_support::RunWithoutTerminal(options, kRunLimit);
  // A run that never opened the listing leaves the reader waiting for a
  // writer: one that writes nothing ends its wait.
  const int unblock = open(listing.c_str(), O_WRONLY | O_NONBLOCK);
  if (unblock >= 0) close(unblock);
  read_listing.join();
  close(reader);

  EXPECT_EQ(result.exit_code, 0) << result.out;
  EXPECT_EQ(bbslistc_test::ConsoleText(result.out), kBanner);
  EXPECT_EQ(kept.size, small.size() + (zeros - 1) * zero_block);
  EXPECT_EQ(kept.head, small.substr(0, head_bytes));
  EXPECT_EQ(kept.tail, small.substr(small.size() - tail_bytes));
}

}  // namespace
