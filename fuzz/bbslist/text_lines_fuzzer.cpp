// Arbitrary bytes as a text read line by line from a descriptor, as the
// import reads it, in blocks: the first look at its start ends, and the
// lines come out as the bytes split at LF give them (a CR before the LF
// dropped, a line cut after the most bytes kept, its whole length
// counted), whatever the blocks' bounds.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bbslist/text_lines.h"

namespace {

// The lines of text as split in memory.
struct Expected {
  std::string_view text;
  std::uint64_t length;
};

Expected LineAt(std::string_view text, std::size_t& start) {
  const std::size_t end = text.find('\n', start);
  std::string_view line =
      text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
  start = end == std::string_view::npos ? text.size() : end + 1;
  const std::uint64_t length = line.size();
  if (line.size() > bbslist::kLongestLineKept) line = line.substr(0, bbslist::kLongestLineKept);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return {line, length};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A repeated input makes lines longer than the buffer and the most kept.
  const std::string_view piece(reinterpret_cast<const char*>(data), size);
  std::string text;
  const std::size_t repeats = size == 0 ? 1 : 1 + std::size_t{data[0] % 4u} * 200;
  for (std::size_t i = 0; i < repeats; ++i) text += piece;

  std::FILE* file = std::tmpfile();
  if (file == nullptr) return 0;
  if (std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fflush(file) != 0 ||
      ::lseek(fileno(file), 0, SEEK_SET) != 0) {
    (void)std::fclose(file);  // a scratch file that goes with its close
    return 0;
  }
  bbslist::TextLines lines(fileno(file), "fuzz");
  (void)lines.NotAUtf8Text();
  std::size_t start = 0;
  bbslist::TextLine line;
  while (lines.Next(line)) {
    if (start >= text.size()) std::abort();  // a line the bytes do not hold
    const Expected expected = LineAt(text, start);
    if (line.length != expected.length) std::abort();
    if (line.text != expected.text) std::abort();
  }
  if (start != text.size()) std::abort();  // lines left out
  // Only read since its flush: its close has nothing to lose.
  (void)std::fclose(file);
  return 0;
}
