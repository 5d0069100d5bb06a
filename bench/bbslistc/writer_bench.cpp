// bbslistc's own work alone: the record blocks and separators of a list,
// written from memory into a sink that drops them, a read block at a time
// through the whole list, in both forms. Reports the best of 30 passes per
// record. The blocks are taken in turn, not one block again and again: a
// branch predictor learns the lengths of one block's values, and would
// show a writer that branches on them faster than it runs on a real list.
//   writer_bench LIST
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <span>
#include <vector>

#include "bbslistc/listing_writer.h"
#include "board/record_blocks.h"
#include "tests/doubles/dropping_sink.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    // Standard error unchecked: the exit status tells it too.
    (void)std::fprintf(stderr, "usage: %s LIST\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<std::uint8_t> list((std::istreambuf_iterator<char>(in)), {});
  const std::size_t records = list.size() / bbslistc::kRecordSize;
  const std::size_t block = std::min(list.size(), board::kRecordSize * board::kRecordsPerBlock);
  if (records == 0) {
    // Standard error unchecked: the exit status tells it too.
    (void)std::fprintf(stderr, "%s: no records\n", argv[1]);
    return 1;
  }
  for (bbslistc::ListingMode mode : {bbslistc::ListingMode::kPlain, bbslistc::ListingMode::kAnsi}) {
    double best = 1e30;
    for (int pass = 0; pass < 30; ++pass) {
      test_doubles::DroppingSink sink;
      bbslistc::ListingWriter writer(sink, mode);
      const auto start = std::chrono::steady_clock::now();
      for (std::size_t done = 0; done < list.size(); done += block) {
        writer.WriteBoards(std::span(list).subspan(done, std::min(block, list.size() - done)));
      }
      writer.Flush();
      best = std::min(
          best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::printf("%-5s %zu records: %.2f ms, %.1f ns a record\n",
                mode == bbslistc::ListingMode::kAnsi ? "ANSI" : "plain", records, best * 1e3,
                best * 1e9 / static_cast<double>(records));
  }
  return 0;
}
