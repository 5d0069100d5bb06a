// Measuring and centring coded strings, and what the writer then shows.
#include "quickkeys/coded_text/centring.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "tests/quickkeys/coded_text/coded_text_harness.h"

namespace quickkeys::coded_text::testing {
namespace {

// Runs StripCodes, PadToLength and CenterCoded over tables of texts, then writes centred strings
// through a CodedWriter and checks the resulting cells. The three fit together as one calculation:
// the width without codes decides how many spaces go on each side, while the codes themselves stay
// in the result for the writer to act on. Table texts pass through Decode where they may hold
// control characters, so {ESC} counts as one character. Results are short strings, so the limit of
// 255 characters shapes the cases with large widths.
TEST(StripCodes, RemovesBacktickCodes) {
  const struct {
    std::string text;
    std::string visible;
  } kCases[] = {
      {"", ""},
      {"plain text", "plain text"},
      {"`1abc", "abc"},
      {"a`%b`*c", "abc"},
      {"ab`", "ab"},
      {"ab`r", "ab"},
      {"ab`R", "ab"},
      {"`r4x", "x"},
      {"`R5x", "x"},  // the writer shows "5x"
      {"`rxy", "y"},
      {"``x", "x"},
      {"`c`\\a", "a"},
      {"`", ""},
      {"`r", ""},
      {"{ESC}[1;31m{TAB}{FF}", "{ESC}[1;31m{TAB}{FF}"},
      {"   `%`1cOrV `1DErI Revaz Idar ", "   cOrV DErI Revaz Idar "},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    // Only backtick codes go: two characters for most, three for `r and `R, fewer where the text
    // ends first. Escape sequences, tabs and form feeds stay and count as visible.
    EXPECT_EQ(StripCodes(console::ShortString(Decode(c.text))).str(), Decode(c.visible));
  }
}

TEST(PadToLength, AppendsSpacesUpToTheTarget) {
  // The extremes catch narrowing and overflow: cut to 16 bits kMost would be -1 and pad nothing,
  // and 1 - kLeast does not fit in 32 bits.
  constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kLeast = std::numeric_limits<std::int32_t>::min();
  const struct {
    std::string text;
    std::int32_t target;
    std::string result;
  } kCases[] = {
      {"ab", 5, "ab   "},
      {"abcdef", 3, "abcdef"},
      {"abc", 3, "abc"},
      {"", 0, ""},
      {"", -5, ""},
      {"x", kLeast, "x"},
      {"", 255, Spaces(255)},
      // No short string reaches more: the padding stops at 255.
      {"", 256, Spaces(255)},
      {"abc", kMost, "abc" + Spaces(252)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text + " to " + std::to_string(c.target));
    console::ShortString s(c.text);
    // Pads in place; a target at or below the present length, negative ones included, leaves the
    // text as it was.
    PadToLength(s, c.target);
    EXPECT_EQ(s.str(), c.result);
  }
}

TEST(CenterCoded, SameSpacesOnBothSides) {
  const std::string ten = "0123456789";
  const std::string hundred(100, 'h');
  const struct {
    const char* name;
    std::string text;
    // Each side gets (width - visible length) / 2 spaces, rounded down. The menu title shows 24
    // characters, so 78 gives 54 / 2 = 27; the version line shows 22, so 79 gives 57 / 2 = 28 and
    // the result is 78 columns wide. A difference below 2 adds nothing. With 32767 the left side
    // alone would be 16383 spaces, which fills the short string and leaves no room for the text.
    std::int16_t width;
    std::string result;
  } kCases[] = {
      {"EmptyText", "", 78, Spaces(78)},
      {"OddDifferenceLosesAColumn", ten, 79, Spaces(34) + ten + Spaces(34)},
      {"EvenDifference", ten, 78, Spaces(34) + ten + Spaces(34)},
      {"VisibleWidthLessOne", std::string(77, 'v'), 78, std::string(77, 'v')},
      {"VisibleWidth", std::string(78, 'v'), 78, std::string(78, 'v')},
      {"WiderThanTheWidth", hundred, 78, hundred},
      {"MenuTitle", "   `%`1cOrV `1DErI Revaz Idar ", 78,
       Spaces(27) + "   `%`1cOrV `1DErI Revaz Idar " + Spaces(27)},
      {"VersionLine", "    `1VERSION .01 `%B\xEE\xC5\x8F  ", 79,
       Spaces(28) + "    `1VERSION .01 `%B\xEE\xC5\x8F  " + Spaces(28)},
      {"UpperCaseRMeasuresThree", "`R5x", 11, Spaces(5) + "`R5x" + Spaces(5)},
      {"SequenceCharactersAreVisible", "{ESC}[1mAB", 10, "  {ESC}[1mAB  "},
      {"CutAt255RightSpacesFirst", hundred, 300, Spaces(100) + hundred + Spaces(55)},
      {"WidestWidthCallersMayGive", "", 510, Spaces(255)},
      {"NegativeWidth", "abc", -20, "abc"},
      {"MostNegativeWidthEmpty", "", std::numeric_limits<std::int16_t>::min(), ""},
      // 16-bit arithmetic: -32768 - 1 wraps to 32767.
      {"MostNegativeWidthWraps", "x", std::numeric_limits<std::int16_t>::min(), Spaces(255)},
      {"LargestWidth", "x", std::numeric_limits<std::int16_t>::max(), Spaces(255)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CenterCoded(console::ShortString(Decode(c.text)), c.width).str(), Decode(c.result));
  }
}

// The menu title and the version line as the writer shows them.
TEST(CenterCoded, WrittenTitleAndVersion) {
  CodedTextHarness h;
  h.writer.WriteCodedLn(CenterCoded("   `%`1cOrV `1DErI Revaz Idar ", 78));
  // The colour set by the first line is still in force, so the 28 + 4 leading spaces of this one
  // are in Attr(1), not in Attr(7) as in row 1.
  h.writer.WriteCodedLn(CenterCoded("    `1VERSION .01 `%B\xEE\xC5\x8F  ", 79));
  ExpectScreen(h.console.screen(),
               {{1, 1, Spaces(30), Attr(7)},
                {31, 1, "cOrV DErI Revaz Idar " + Spaces(27), Attr(1)},
                {1, 2, Spaces(32), Attr(1)},
                {33, 2, "VERSION .01 ", Attr(1)},
                {45, 2, "B\xEE\xC5\x8F" + Spaces(30), Attr(15)}},
               kPlain);
  EXPECT_EQ(CursorOf(h.console), (Position{1, 3}));
}

// A background set before centred text colours the spaces too.
TEST(CenterCoded, SpacesTakeTheAttributeInForce) {
  CodedTextHarness h;
  // The background code stands before the centred string, outside its measure. "`%ab" shows two
  // characters, so 6 / 2 = 3 spaces go on each side: the left ones come before `% and keep
  // foreground 7, the right ones follow it and take 15.
  h.writer.WriteCoded(console::ShortString("`r4") + CenterCoded("`%ab", 8));
  ExpectScreen(h.console.screen(), {{1, 1, Spaces(3), Attr(7, 4)}, {4, 1, "ab   ", Attr(15, 4)}},
               kPlain);
}

}  // namespace
}  // namespace quickkeys::coded_text::testing
