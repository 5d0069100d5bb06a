// What the board check finds in a header or footer text: line ends the
// list compiler does not see, lines it cuts, lines wider than the display
// (the ANSI listing's escape sequences measured by their cursor moves,
// the plain listing's as characters, tabs to 8-column stops), escape
// sequences, and the Ctrl-Z that ends the text; the same whether the
// text comes whole or a byte at a time.
#include "bbslist/board_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using bbslist::BoardTextFindings;
using bbslist::BoardTextScan;
using bbslist::LineMeasure;

constexpr bool kAnsi = true;
constexpr bool kPlain = false;

std::string X(std::size_t n) { return std::string(n, 'x'); }

std::string Show(const std::vector<LineMeasure>& measures) {
  std::string shown;
  for (const LineMeasure& m : measures) {
    shown += "line " + std::to_string(m.line) + ": " + std::to_string(m.amount) + "; ";
  }
  return shown;
}

// Line ends of an LF alone, long lines and wide lines as Show writes
// them, an escape sequence.
struct Expected {
  std::size_t lf_alone;
  std::string long_lines;
  std::string wide_lines;
  bool has_escape;
};
constexpr bool kEscape = true;

void ExpectFindings(const BoardTextFindings& found, const Expected& e, const std::string& name) {
  EXPECT_EQ(found.lf_alone, e.lf_alone) << name;
  EXPECT_EQ(Show(found.long_lines), e.long_lines) << name;
  EXPECT_EQ(Show(found.wide_lines), e.wide_lines) << name;
  EXPECT_EQ(found.has_escape, e.has_escape) << name;
}

TEST(BoardText, Findings) {
  struct Case {
    std::string name;
    std::string text;
    bool ansi;
    Expected expected;
  };
  const Case cases[] = {
      {"empty", "", kPlain, {0, "", "", false}},
      {"CR LF lines", "one\r\ntwo\r\n\r\nthree", kPlain, {0, "", "", false}},
      {"CR alone ends a line too", "one\rtwo\r\r\n", kPlain, {0, "", "", false}},
      {"LF alone", "one\ntwo\nthree\n", kPlain, {3, "", "", false}},
      {"LF alone among CR LF", "one\r\ntwo\nthree\r\n", kPlain, {1, "", "", false}},
      {"an LF after CR CR is the CR LF's", "one\r\r\ntwo", kPlain, {0, "", "", false}},
      // The compiler keeps 255 characters of a line.
      {"255 characters", X(255) + "\r\n", kAnsi, {0, "", "line 1: 255; ", false}},
      {"256 characters", "ok\r\n" + X(256), kAnsi, {0, "line 2: 256; ", "line 2: 255; ", false}},
      {"long lines of an LF text counted as the editor shows them",
       "a\n" + X(300) + "\nb\n",
       kPlain,
       {3, "line 2: 300; ", "line 2: 255; ", false}},
      // 80 columns fit the display; the 81st wraps.
      {"80 columns", X(80), kPlain, {0, "", "", false}},
      {"81 columns", X(80) + "\r\n" + X(81), kPlain, {0, "", "line 2: 81; ", false}},
      {"tabs run to stops of 8", std::string(9, '\t') + X(8), kPlain, {0, "", "", false}},
      {"a tab past the stop before the margin",
       X(9) + "\t" + X(65),
       kPlain,
       {0, "", "line 1: 81; ", false}},
      {"a tab holds at the last column", X(75) + "\tab", kPlain, {0, "", "line 1: 81; ", false}},
      // Colours take no column on the ANSI listing, all their bytes on the
      // plain one.
      {"colours, ANSI", "\x1B[1;36m" + X(80) + "\x1B[0m", kAnsi, {0, "", "", kEscape}},
      {"colours, plain",
       "\x1B[1;36m" + X(80) + "\x1B[0m",
       kPlain,
       {0, "", "line 1: 91; ", kEscape}},
      {"cursor forward to the margin", "\x1B[70C" + X(10), kAnsi, {0, "", "", kEscape}},
      {"cursor forward past the margin",
       "\x1B[70C" + X(11),
       kAnsi,
       {0, "", "line 1: 81; ", kEscape}},
      {"cursor forward held at the last column", "\x1B[200C" + X(1), kAnsi, {0, "", "", kEscape}},
      {"cursor forward of no count is one",
       "\x1B[C" + X(80),
       kAnsi,
       {0, "", "line 1: 81; ", kEscape}},
      {"cursor to a column",
       "\x1B[75G" + X(6) + "\r\n\x1B[75G" + X(7),
       kAnsi,
       {0, "", "line 2: 81; ", kEscape}},
      {"cursor to a position",
       "\x1B[3;75H" + X(7) + "\r\n\x1B[H" + X(80),
       kAnsi,
       {0, "", "line 1: 81; ", kEscape}},
      {"cursor back", X(80) + "\x1B[5D" + X(5), kAnsi, {0, "", "", kEscape}},
      {"save and restore", "\x1B[s\x1B[79C\x1B[u" + X(80), kAnsi, {0, "", "", kEscape}},
      {"backspace, ANSI", X(80) + "\b" + "y", kAnsi, {0, "", "", false}},
      {"an up move keeps the column",
       X(10) + "\x1B[A\x1B[60C" + X(11),
       kAnsi,
       {0, "", "line 1: 81; ", kEscape}},
      {"a sequence ends with its line",
       "\x1B[1;3" + std::string("\r\n") + X(80),
       kAnsi,
       {0, "", "", kEscape}},
      {"a private sequence moves nothing", "\x1B[?25l" + X(80), kAnsi, {0, "", "", kEscape}},
      // A Ctrl-Z ends the text; an escape past the kept 255 is not the
      // listing's.
      {"Ctrl-Z", "ok\r\n\x1A" + X(300) + "\n\x1B[1m", kAnsi, {0, "", "", false}},
      {"an escape past 255 characters",
       X(255) + "\x1B[1m",
       kAnsi,
       {0, "line 1: 259; ", "line 1: 255; ", false}},
  };
  for (const Case& c : cases) {
    BoardTextScan whole(c.ansi);
    whole.Feed(c.text);
    ExpectFindings(whole.Finish(), c.expected, c.name);
    BoardTextScan bytewise(c.ansi);
    for (char b : c.text) bytewise.Feed(std::string_view(&b, 1));
    ExpectFindings(bytewise.Finish(), c.expected, c.name + " (a byte at a time)");
  }
}

}  // namespace
