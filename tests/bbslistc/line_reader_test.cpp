// The text line rules of HEADER.TXT and FOOTER.TXT, on bytes in memory.
#include "bbslistc/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bbslistc/byte_stream.h"

namespace {

// Collects lines until the reader reports its end, asking before every read, so an empty text
// gives no lines rather than one empty line. The same line object is reused throughout; anything
// left over from a longer line would show up in a shorter one after it.
std::vector<std::string> Lines(const std::string& text, std::size_t block_size) {
  bbslistc::MemorySource source({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  bbslistc::LineReader reader(source, block_size);
  std::vector<std::string> lines;
  console::ShortString line;
  while (!reader.AtEnd()) {
    reader.ReadLine(line);
    lines.push_back(line.str());
  }
  return lines;
}

struct Case {
  const char* name;
  std::string text;
  std::vector<std::string> lines;
};

TEST(LineReader, Rules) {
  const std::string s255(255, 'a');
  // The letter changes exactly at the cut: a single 'c' in the result means too much was kept.
  const std::string s300 = std::string(255, 'b') + std::string(45, 'c');
  const std::string lf_only = "one\ntwo\nthree\n";
  // 302 bytes without a CR are one line; its first 255 are the 200 'x', the LF and 54 'y'.
  const std::string long_lf = std::string(200, 'x') + "\n" + std::string(100, 'y') + "\n";
  // A CR ends a line and takes one directly following LF with it. In "a\r\r\nb\r\n" the second CR
  // therefore ends an empty line and the LF belongs to it, giving "a", "" and "b". Literals are
  // split after \x1A where the next letter would otherwise be read as another hex digit.
  const Case cases[] = {
      {"empty file", "", {}},
      {"Ctrl-Z at the start",
       "\x1A"
       "after\r\n",
       {}},
      {"one line with CR LF", "hello\r\n", {"hello"}},
      {"last line without a line end", "one\r\ntwo", {"one", "two"}},
      {"lone CR ends a line", "a\rb\r", {"a", "b"}},
      {"CR CR LF gives an empty line", "a\r\r\nb\r\n", {"a", "", "b"}},
      {"LF only: one line", lf_only, {lf_only}},
      {"LF only longer than 255", long_lf, {long_lf.substr(0, 255)}},
      {"LF after LF is ordinary", "a\r\n\nb\r\n", {"a", "\nb"}},
      {"line of exactly 255", s255 + "\r\nnext\r\n", {s255, "next"}},
      {"line of 300 cut to 255", s300 + "\r\nnext\r\n", {s300.substr(0, 255), "next"}},
      {"line of 300 without line end", s300, {s300.substr(0, 255)}},
      {"Ctrl-Z mid-line",
       "ab\x1A"
       "cd\r\nef\r\n",
       {"ab"}},
      {"Ctrl-Z in the skipped rest",
       s300 + "\x1A"
              "\r\nnext",
       {s300.substr(0, 255)}},
      {"Ctrl-Z after CR LF",
       "a\r\n\x1A"
       "b",
       {"a"}},
      {"empty lines", "\r\n\r\n", {"", ""}},
      {"CR at the very end", "a\r", {"a"}},
      {"other bytes copied",
       std::string("\t\x1B[1m\x00\xB3\xC4", 8) + "\r\n",
       {std::string("\t\x1B[1m\x00\xB3\xC4", 8)}},
  };
  for (const Case& c : cases) {
    // Tiny blocks put every CR / LF pair across a block boundary somewhere.
    for (std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{4096}}) {
      EXPECT_EQ(Lines(c.text, block), c.lines) << c.name << ", block " << block;
    }
  }
}

}  // namespace
