// The floor for bbslistc's time: reads the list in the blocks bbslistc
// reads it in and writes as many bytes as its listing holds in the blocks
// bbslistc writes, into a file created anew (emptying the one of the run
// before, as bbslistc empties its listing), doing nothing else. The writes
// are spread over the reads in proportion, as bbslistc's are.
//   bare_rw [--touch] LIST OUTPUT OUTPUT_BYTES [READ_BLOCK WRITE_BLOCK]
// The blocks default to bbslistc's own. With --touch it also looks at
// every cache line of each block read and fills each block before writing
// it (memset), as any program that makes its output must: the floor for a
// writer that does the least possible work on the bytes.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "bbslistc/block_writer.h"
#include "board/bbs_record.h"
#include "board/record_blocks.h"

namespace {

constexpr std::size_t kCacheLine = 64;

bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t n = ::write(fd, bytes, count);
    if (n <= 0) return false;
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool touch = argc > 1 && std::string_view(argv[1]) == "--touch";
  if (touch) {
    --argc;
    ++argv;
  }
  if (argc != 4 && argc != 6) {
    // Standard error unchecked: the exit status tells it too.
    (void)std::fprintf(
        stderr, "usage: bare_rw [--touch] LIST OUTPUT OUTPUT_BYTES [READ_BLOCK WRITE_BLOCK]\n");
    return 2;
  }
  const std::uint64_t out_total = std::strtoull(argv[3], nullptr, 10);
  const std::size_t read_block =
      argc == 6 ? std::strtoul(argv[4], nullptr, 10) : board::kRecordSize * board::kRecordsPerBlock;
  const std::size_t write_block =
      argc == 6 ? std::strtoul(argv[5], nullptr, 10) : bbslistc::BlockWriter::kDefaultBlockSize;
  const int in = ::open(argv[1], O_RDONLY);
  if (in < 0) {
    std::perror(argv[1]);
    return 1;
  }
  const off_t in_end = ::lseek(in, 0, SEEK_END);
  if (in_end < 0) {
    std::perror(argv[1]);
    return 1;
  }
  const auto in_total = static_cast<std::uint64_t>(in_end);
  ::lseek(in, 0, SEEK_SET);
  const int out = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0) {
    std::perror(argv[2]);
    return 1;
  }
  std::vector<std::uint8_t> in_buffer(read_block);
  std::vector<std::uint8_t> out_buffer(write_block, 'x');
  std::uint64_t read_so_far = 0;
  std::uint64_t written = 0;
  std::uint8_t seen = 0;  // kept, so that the reads of the input are not left out
  for (;;) {
    const ssize_t n = ::read(in, in_buffer.data(), in_buffer.size());
    if (n < 0) {
      std::perror(argv[1]);
      return 1;
    }
    if (n == 0) break;
    const auto got = static_cast<std::size_t>(n);
    read_so_far += got;
    if (touch) {
      for (std::size_t i = 0; i < got; i += kCacheLine)
        seen = static_cast<std::uint8_t>(seen ^ in_buffer[i]);
    }
    // The output owed for the input read so far, in whole blocks.
    const std::uint64_t owed = in_total > 0 ? out_total * read_so_far / in_total : 0;
    while (written + write_block <= owed) {
      if (touch) std::memset(out_buffer.data(), 'x' ^ (seen & 1), write_block);
      if (!WriteAll(out, out_buffer.data(), write_block)) {
        std::perror(argv[2]);
        return 1;
      }
      written += write_block;
    }
  }
  while (written < out_total) {
    const std::uint64_t left = out_total - written;
    const std::size_t count = left < write_block ? static_cast<std::size_t>(left) : write_block;
    if (!WriteAll(out, out_buffer.data(), count)) {
      std::perror(argv[2]);
      return 1;
    }
    written += count;
  }
  return ::close(out) == 0 && ::close(in) == 0 ? 0 : 1;
}
