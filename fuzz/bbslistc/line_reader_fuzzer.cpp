// Arbitrary bytes as HEADER.TXT: the line reader ends, no line exceeds
// 255 characters or holds a CR or Ctrl-Z, and the lines are the text
// before the first Ctrl-Z split at CR (LF after CR dropped), each cut at
// 255. The first byte picks the block size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bbslistc/byte_stream.h"
#include "bbslistc/line_reader.h"

namespace {

// The same rules, written out plainly on the whole text.
std::vector<std::string> ReferenceLines(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> lines;
  std::size_t i = 0;
  auto at_end = [&] { return i >= size || data[i] == bbslistc::kEndOfFileMark; };
  while (!at_end()) {
    std::string line;
    while (!at_end() && data[i] != '\r') {
      if (line.size() < 255) line += static_cast<char>(data[i]);
      ++i;
    }
    if (i < size && data[i] == '\r') {
      ++i;
      if (i < size && data[i] == '\n') ++i;
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t block_size = 1 + data[0] % 8;
  ++data;
  --size;
  bbslistc::MemorySource source({data, size});
  bbslistc::LineReader reader(source, block_size);
  std::vector<std::string> lines;
  console::ShortString line;
  while (!reader.AtEnd()) {
    if (lines.size() > size) std::abort();  // every line takes at least one byte
    reader.ReadLine(line);
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\r' || line[i] == bbslistc::kEndOfFileMark) std::abort();
    }
    lines.push_back(line.str());
  }
  if (lines != ReferenceLines(data, size)) std::abort();
  return 0;
}
