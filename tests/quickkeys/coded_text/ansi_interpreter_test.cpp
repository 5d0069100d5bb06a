// The ANSI interpreter, driven as the program drives it: through coded
// strings, each case at the start of a WriteCoded call (bold and blink off).
#include "quickkeys/coded_text/ansi_interpreter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/quickkeys/coded_text/coded_text_harness.h"

namespace quickkeys::coded_text::testing {
namespace {

// Graphic rendition: the attribute and the rendition state after a text.
struct SgrCase {
  const char* name;
  std::string text;
  // Written as Attr(foreground, background, blink) in PC colour numbers, which differ from the
  // ANSI index in ansi_colour: after 36 the index is 6 while the foreground is 3, or 11 when
  // bright.
  console::Attribute attr;  // current attribute afterwards
  // The defaults of the three state fields match a fresh interpreter, so a case names only what
  // its text is expected to leave changed.
  std::uint8_t ansi_colour = 0;
  bool bold = false;
  bool blink = false;
  console::Attribute start_attr = kPlain;
  // Each string is a WriteCoded call of its own, so bold and blink set here are over before the
  // text under test, while the colour index carries into it.
  std::vector<std::string> before = {};  // earlier calls, then start_attr is set
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SgrCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const SgrCase& c, std::ostream* os) { *os << c.name; }

// Holds no state; the test body builds a new harness per case, so no colour, flag or cursor leaks
// from one case to the next.
class Rendition : public ::testing::TestWithParam<SgrCase> {};

TEST_P(Rendition, Gives) {
  const SgrCase& c = GetParam();
  CodedTextHarness h;
  WriteAll(h, c.before);
  // Has to come after the earlier calls: it replaces the attribute they left, so that only the
  // interpreter's own state reaches the text under test.
  Start(h, {1, 1}, c.start_attr);
  h.writer.WriteCoded(console::ShortString(Decode(c.text)));
  EXPECT_EQ(h.console.attribute(), c.attr);
  EXPECT_EQ(h.interpreter.ansi_colour(), c.ansi_colour);
  // The flags are checked apart from the attribute because the two can disagree: 31;1 ends with
  // bold on but a foreground of 4, not 12.
  EXPECT_EQ(h.interpreter.sgr_bold(), c.bold);
  EXPECT_EQ(h.interpreter.sgr_blink(), c.blink);
}

// Order inside a sequence matters. 1;31 gives 12 (ANSI 1 is PC 4, plus 8 for bold), but 31;1
// leaves 4, since a colour parameter uses the bold flag as it stands when read. The flag then
// lasts, so a following 34 in the same call gives 1 + 8 = 9. A lone 5 counts as touching the
// rendition though the attribute stays, whereas 38 and 48 count as nothing touched and give 8.
// Designated initialisers must keep the field order of SgrCase.
const SgrCase kSgrCases[] = {
    // Nothing touched: the bright form of AnsiColour (0 at the start: dark grey).
    {.name = "EmptyParameters", .text = "{ESC}[m", .attr = Attr(8)},
    {.name = "EraseScreenWithoutParameterIsRendition", .text = "{ESC}[J", .attr = Attr(8)},
    {.name = "UnknownParameter", .text = "{ESC}[3m", .attr = Attr(8)},
    {.name = "ThreeDigitsReadInPairs", .text = "{ESC}[123m", .attr = Attr(8)},
    {.name = "UntouchedKeepsTheBackground",
     .text = "{ESC}[m",
     .attr = Attr(8, 3),
     .start_attr = Attr(4, 3)},
    {.name = "UntouchedUsesTheColourOfAnEarlierCall",
     .text = "{ESC}[m",
     .attr = Attr(11),
     .ansi_colour = 6,
     .before = {"{ESC}[36m"}},
    {.name = "Bold", .text = "{ESC}[1m", .attr = Attr(8), .bold = true},
    {.name = "Reset",
     .text = "{ESC}[0m",
     .attr = kPlain,
     .ansi_colour = 7,
     .start_attr = Attr(14, 5, true)},
    {.name = "BoldThenColour",
     .text = "{ESC}[1;31m",
     .attr = Attr(12),
     .ansi_colour = 1,
     .bold = true},
    {.name = "ColourThenBold",
     .text = "{ESC}[31;1m",
     .attr = Attr(4),
     .ansi_colour = 1,
     .bold = true},
    {.name = "BoldLastsForTheCall",
     .text = "{ESC}[31;1m{ESC}[34m",
     .attr = Attr(9),
     .ansi_colour = 4,
     .bold = true},
    {.name = "BoldEndsWithTheCall",
     .text = "{ESC}[34m",
     .attr = Attr(1),
     .ansi_colour = 4,
     .before = {"{ESC}[1m"}},
    {.name = "BlinkThenColour",
     .text = "{ESC}[5;31m",
     .attr = Attr(4, 0, true),
     .ansi_colour = 1,
     .blink = true},
    {.name = "BlinkAloneShowsNothing", .text = "{ESC}[5m", .attr = kPlain, .blink = true},
    {.name = "BlinkLastsForTheCall",
     .text = "{ESC}[5m{ESC}[32m",
     .attr = Attr(2, 0, true),
     .ansi_colour = 2,
     .blink = true},
    {.name = "BoldBlinkColour",
     .text = "{ESC}[1;5;32m",
     .attr = Attr(10, 0, true),
     .ansi_colour = 2,
     .bold = true,
     .blink = true},
    {.name = "ResetThenBlink",
     .text = "{ESC}[0;5m",
     .attr = Attr(7, 0, true),
     .ansi_colour = 7,
     .blink = true,
     .start_attr = Attr(2, 3)},
    {.name = "ResetBoldBlinkIsSteadyWhite",
     .text = "{ESC}[0;1;5m",
     .attr = Attr(15),
     .ansi_colour = 7,
     .bold = true,
     .blink = true,
     .start_attr = Attr(2, 3)},
    {.name = "ResetColourClearsTheBackground",
     .text = "{ESC}[0;33m",
     .attr = Attr(6),
     .ansi_colour = 3,
     .start_attr = Attr(2, 1)},
    {.name = "ResetBackgroundGivesGreyForeground",
     .text = "{ESC}[0;44m",
     .attr = Attr(7, 1),
     .ansi_colour = 7,
     .start_attr = Attr(12)},
    {.name = "ResetColourAndBackground",
     .text = "{ESC}[0;32;41m",
     .attr = Attr(2, 4),
     .ansi_colour = 2,
     .start_attr = Attr(9, 6)},
    // The reset rules run in order: grey foreground, then its blinking
    // form, then bold replaces it with the steady bright one.
    {.name = "ResetBlinkBackground",
     .text = "{ESC}[0;5;44m",
     .attr = Attr(7, 1, true),
     .ansi_colour = 7,
     .blink = true},
    {.name = "ResetBlinkBoldBackground",
     .text = "{ESC}[0;5;1;44m",
     .attr = Attr(15, 1),
     .ansi_colour = 7,
     .bold = true,
     .blink = true},
    {.name = "BackgroundAlone", .text = "{ESC}[44m", .attr = Attr(12, 1), .start_attr = Attr(12)},
    {.name = "BackgroundIgnoresBoldAndBlink",
     .text = "{ESC}[5;43m",
     .attr = Attr(12, 6),
     .blink = true,
     .start_attr = Attr(12)},
    // Bold without a colour parameter brightens AnsiColour after a background too.
    {.name = "BoldWithBackground", .text = "{ESC}[1;42m", .attr = Attr(8, 2), .bold = true},
    {.name = "ResetEndsBoldAndBlink",
     .text = "{ESC}[1;5m{ESC}[0m",
     .attr = kPlain,
     .ansi_colour = 7},
    {.name = "AnySeparator",
     .text = "{ESC}[1x33m",
     .attr = Attr(14),
     .ansi_colour = 3,
     .bold = true},
    {.name = "ParameterFlagsEndWithTheSequence",
     .text = "{ESC}[0;32m{ESC}[m",
     .attr = Attr(10),
     .ansi_colour = 2},
    {.name = "ColourAboveTheRange", .text = "{ESC}[38;48m", .attr = Attr(8)},
    {.name = "AllEightColours",
     .text = "{ESC}[30;31;32;33;34;35;36;37m",
     .attr = Attr(7),
     .ansi_colour = 7},
};

// The case name becomes part of the test name, so GoogleTest needs it unique within this table and
// made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Cases, Rendition, ::testing::ValuesIn(kSgrCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RenditionTables, EveryColourPlainBrightAndBlinking) {
  // Indexed by ANSI colour, giving the PC colour. The two orders swap the lowest and highest of
  // three bits: 1 and 4 trade places, as do 3 and 6, while 0, 2, 5 and 7 map to themselves.
  const std::uint8_t kPc[] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE("colour " + std::to_string(i));
    const std::string colour = std::to_string(30 + i);
    const std::string background = std::to_string(40 + i);
    // One harness serves all four calls for a colour, so each call also runs on what the one
    // before left behind.
    CodedTextHarness h;
    // The hex escape ends at the bracket, which is no hex digit; a digit or a letter from A to F
    // right after \x1B would be taken into the escape.
    h.writer.WriteCoded(console::ShortString("\x1B[" + colour + "m"));
    EXPECT_EQ(h.console.attribute(), Attr(kPc[i]));
    h.writer.WriteCoded(console::ShortString("\x1B[1;" + colour + "m"));
    EXPECT_EQ(h.console.attribute(), Attr(kPc[i] + 8));
    // Expecting the dark colour here also proves that the bold of the previous call ended with it;
    // otherwise the result would be 8 higher.
    h.writer.WriteCoded(console::ShortString("\x1B[5;" + colour + "m"));
    EXPECT_EQ(h.console.attribute(), Attr(kPc[i], 0, true));
    h.writer.WriteCoded(console::ShortString("\x1B[" + background + "m"));
    // Just the background is compared, because a background parameter leaves the foreground of the
    // previous call in place.
    EXPECT_EQ(console::BackgroundOf(h.console.attribute()), kPc[i]);
  }
}

// Cursor commands: where the cursor stands after a text.
struct MoveCase {
  const char* name;
  // Column first, then row, both counted from 1. The H and f commands take them the other way
  // round, so 5;10H ends at {10, 5}.
  Position start;
  std::string text;
  Position cursor;
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class CursorCommand : public ::testing::TestWithParam<MoveCase> {};

TEST_P(CursorCommand, Moves) {
  const MoveCase& c = GetParam();
  CodedTextHarness h;
  Start(h, c.start, kPlain);
  h.writer.WriteCoded(console::ShortString(Decode(c.text)));
  EXPECT_EQ(CursorOf(h.console), c.cursor);
  // No runs are expected, so the whole screen must still be blank: a cursor command, even a
  // dropped one, writes no cell.
  ExpectScreen(h.console.screen(), {}, kPlain);
}

// A move that would leave the 80 by 25 screen is dropped whole, not cut short: from row 20, 5B
// reaches 25 but 6B stays at 20. Numbers have at most two digits, and the one character after the
// row is skipped as separator whatever it is. So 12345H reads row 12, skips the 3 and reads column
// 45, while 123;4H finds a semicolon where the column should start and falls back to column 1.
const MoveCase kMoveCases[] = {
    {"UpOne", {5, 5}, "{ESC}[A", {5, 4}},
    {"UpOffTheScreenIsDropped", {5, 3}, "{ESC}[5A", {5, 3}},
    {"UpToTheTopRow", {5, 3}, "{ESC}[2A", {5, 1}},
    {"UpZero", {5, 5}, "{ESC}[0A", {5, 5}},
    {"DownOne", {5, 5}, "{ESC}[B", {5, 6}},
    {"DownToTheLastRow", {5, 20}, "{ESC}[5B", {5, 25}},
    {"DownOffTheScreenIsDropped", {5, 20}, "{ESC}[6B", {5, 20}},
    {"RightToTheLastColumn", {75, 5}, "{ESC}[5C", {80, 5}},
    {"RightOffTheScreenIsDropped", {75, 5}, "{ESC}[10C", {75, 5}},
    {"LeftToTheFirstColumn", {5, 5}, "{ESC}[4D", {1, 5}},
    {"LeftOffTheScreenIsDropped", {5, 5}, "{ESC}[5D", {5, 5}},
    {"MoveReadsTwoDigits", {5, 5}, "{ESC}[123C", {17, 5}},
    {"MoveReadsOnlyTheFirstParameter", {5, 5}, "{ESC}[3;9C", {8, 5}},
    {"MoveDefaultWhenNoDigitFirst", {5, 5}, "{ESC}[;9C", {6, 5}},
    {"MoveNinetyNineDown", {5, 5}, "{ESC}[99B", {5, 5}},
    {"HomeWithoutParameters", {40, 12}, "{ESC}[H", {1, 1}},
    {"RowOnly", {40, 12}, "{ESC}[5H", {1, 5}},
    {"RowAndColumn", {40, 12}, "{ESC}[5;10H", {10, 5}},
    {"RowAndColumnWithF", {40, 12}, "{ESC}[5;10f", {10, 5}},
    {"ColumnOnly", {40, 12}, "{ESC}[;10H", {10, 1}},
    {"TwoDigitRow", {40, 12}, "{ESC}[10;5H", {5, 10}},
    {"RowWithSeparatorOnly", {40, 12}, "{ESC}[5;H", {1, 5}},
    {"AnySeparator", {40, 12}, "{ESC}[5:7H", {7, 5}},
    {"SecondSeparatorMeansColumnOne", {40, 12}, "{ESC}[5;;7H", {1, 5}},
    {"ThirdDigitIsTheSeparator", {40, 12}, "{ESC}[12345H", {45, 12}},
    {"ThirdDigitThenSeparatorGivesColumnOne", {40, 12}, "{ESC}[123;4H", {1, 12}},
    {"BottomRightCorner", {40, 12}, "{ESC}[25;80H", {80, 25}},
    {"ZeroPositionMovesNothing", {40, 12}, "{ESC}[0;0H", {40, 12}},
    {"RowOffTheScreenMovesNothing", {40, 12}, "{ESC}[30;1H", {40, 12}},
    {"ColumnOffTheScreenMovesNothing", {40, 12}, "{ESC}[5;81H", {40, 12}},
    {"RestoreBeforeAnySaveMovesNothing", {40, 12}, "{ESC}[u", {40, 12}},
    {"SaveMoveRestore", {10, 7}, "{ESC}[s{ESC}[20;30H{ESC}[u", {10, 7}},
    {"SaveIgnoresParameters", {10, 7}, "{ESC}[3;4s{ESC}[H{ESC}[9u", {10, 7}},
};

INSTANTIATE_TEST_SUITE_P(Cases, CursorCommand, ::testing::ValuesIn(kMoveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Commands that change cells: a row of X in row 1, then the text.
TEST(ScreenCommands, ClearingAndTextOut) {
  const struct {
    const char* name;
    std::string text;
    std::vector<TextRun> runs;
    // Attribute expected in every cell that no run covers; a cleared screen shows up here instead
    // of in the runs.
    console::Attribute blank;
    Position cursor;
  } kCases[] = {
      {"ClearToLineEnd",
       "{ESC}[5D`r1{ESC}[K",
       {{1, 1, "XXXXX", kPlain}, {6, 1, Spaces(75), Attr(7, 1)}},
       kPlain,
       {6, 1}},
      {"ClearToLineEndIgnoresParameters",
       "{ESC}[5D`r1{ESC}[2K",
       {{1, 1, "XXXXX", kPlain}, {6, 1, Spaces(75), Attr(7, 1)}},
       kPlain,
       {6, 1}},
      {"ClearToLineEndLowerCase",
       "{ESC}[5D`r1{ESC}[k",
       {{1, 1, "XXXXX", kPlain}, {6, 1, Spaces(75), Attr(7, 1)}},
       kPlain,
       {6, 1}},
      {"ClearScreenByJ", "`r1{ESC}[2J", {}, Attr(7, 1), {1, 1}},
      {"ClearScreenByM", "`r1{ESC}[2m", {}, Attr(7, 1), {1, 1}},
      {"EraseWithoutParameterDoesNotClear",
       "{ESC}[J",
       {{1, 1, "XXXXXXXXXX", kPlain}},
       kPlain,
       {11, 1}},
      {"ShiftOutCommandIsWrittenOut",
       "{ESC}[5{SO}",
       {{1, 1, "XXXXXXXXXX", kPlain}, {11, 1, "[5{SO}", kPlain}},
       kPlain,
       {1, 2}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CodedTextHarness h;
    // Ten characters leave the cursor in column 11, so 5D in the cases goes back to column 6.
    // Clearing from there to column 80 covers 75 cells, in the attribute set by `r1, and the
    // cursor stays at 6.
    h.writer.WriteCoded(console::ShortString("XXXXXXXXXX"));
    h.writer.WriteCoded(console::ShortString(Decode(c.text)));
    ExpectScreen(h.console.screen(), c.runs, c.blank);
    EXPECT_EQ(CursorOf(h.console), c.cursor);
  }
}

// The colour index and the saved position last the whole run.
TEST(InterpreterState, CarriedBetweenCalls) {
  CodedTextHarness h;
  // Zero lies off the screen, whose positions start at 1, so restoring before any save is refused
  // just like 0;0H.
  EXPECT_EQ(h.interpreter.saved_column(), 0);
  EXPECT_EQ(h.interpreter.saved_row(), 0);
  EXPECT_EQ(h.interpreter.ansi_colour(), 0);
  Start(h, {12, 9}, kPlain);
  h.writer.WriteCoded(console::ShortString("\x1B[35m\x1B[s"));
  EXPECT_EQ(h.interpreter.saved_column(), 12);
  EXPECT_EQ(h.interpreter.saved_row(), 9);
  // Takes the cursor away from {12, 9}, so that the restore below has something to undo.
  h.writer.WriteCoded(console::ShortString("`c"));  // also resets bold and blink only
  EXPECT_EQ(CursorOf(h.console), (Position{1, 3}));
  h.writer.WriteCoded(console::ShortString("\x1B[u\x1B[m"));
  EXPECT_EQ(CursorOf(h.console), (Position{12, 9}));
  // The sequence without parameters brightens the index kept from the first call: ANSI 5 is PC 5,
  // plus 8 gives 13.
  EXPECT_EQ(h.console.attribute(), Attr(13));
  EXPECT_EQ(h.interpreter.ansi_colour(), 5);
}

TEST(InterpreterState, ResetRenditionKeepsTheAttribute) {
  CodedTextHarness h;
  h.writer.WriteCoded(console::ShortString("\x1B[1;5;36m"));
  const console::Attribute before = h.console.attribute();
  // The flags are still on at this point, because a WriteCoded call clears them when it starts,
  // not when it ends.
  h.interpreter.ResetRendition();
  EXPECT_FALSE(h.interpreter.sgr_bold());
  EXPECT_FALSE(h.interpreter.sgr_blink());
  EXPECT_EQ(h.console.attribute(), before);
  EXPECT_EQ(h.interpreter.ansi_colour(), 6);
}

// ExecAnsi given directly what the writer never hands it: it reads only
// inside the text and takes the last character as the command.
TEST(InterpreterInput, OddSequences) {
  const struct {
    const char* name;
    // Passed without the ESC. As the last character is the command, "[5" has the command 5 and no
    // parameter; it is unknown, so the text is written out and the cursor goes to the next row.
    std::string seq;
    std::vector<TextRun> runs;
    // {1, 2} arises in two ways: B moves down by its default of one, while the empty text is
    // treated like an unknown command, writing nothing and then starting a new row.
    Position cursor;
    console::Attribute attr;
  } kCases[] = {
      {"Empty", "", {}, {1, 2}, kPlain},
      {"CommandOnlyRendition", "m", {}, {1, 1}, Attr(8)},
      {"CommandOnlyPosition", "H", {}, {1, 1}, kPlain},
      {"CommandOnlyMove", "B", {}, {1, 2}, kPlain},
      {"DigitCommand", "[5", {{1, 1, "[5", kPlain}}, {1, 2}, kPlain},
      {"UnknownCommand", "[5q", {{1, 1, "[5q", kPlain}}, {1, 2}, kPlain},
      {"PositionRowAtTheEnd", "[7H", {}, {1, 7}, kPlain},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CodedTextHarness h;
    h.interpreter.ExecAnsi(console::ShortString(c.seq));
    // The blank cells stay plain even for the case that changes the attribute, since a rendition
    // affects only what is written afterwards.
    ExpectScreen(h.console.screen(), c.runs, kPlain);
    EXPECT_EQ(CursorOf(h.console), c.cursor);
    EXPECT_EQ(h.console.attribute(), c.attr);
  }
}

}  // namespace
}  // namespace quickkeys::coded_text::testing
