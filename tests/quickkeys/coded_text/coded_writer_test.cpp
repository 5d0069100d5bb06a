// The colour-code writer on the screen model: each case gives the texts of
// its WriteCoded calls and the screen, cursor and attribute afterwards.
#include "quickkeys/coded_text/coded_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/quickkeys/coded_text/coded_text_harness.h"

namespace quickkeys::coded_text::testing {
namespace {

// Feeds coded strings to a writer on a fresh harness and checks what they leave on the screen
// model, in the console and in the state of the writer and its interpreter. A WriterCase passes
// through Start, WriteAll and ExpectScreen, and then its cursor and attribute are compared. The
// capture tests read esc_active and esc_buffer instead, because text held in an open capture
// leaves no mark on the screen. Cursor and colours last from one WriteCoded call to the next,
// while the capture, bold and blink start afresh, so the way a text is split into calls is part of
// a case.
struct WriterCase {
  const char* name;
  std::vector<std::string> calls;
  // Empty runs still check the whole screen: every cell must then be a blank in the blank
  // attribute.
  std::vector<TextRun> runs;
  Position cursor;
  console::Attribute attr = kPlain;   // current attribute afterwards
  console::Attribute blank = kPlain;  // every cell outside the runs
  Position start = {1, 1};
  console::Attribute start_attr = kPlain;
};

// googletest finds this by its name and type and prints the case name in failure messages, instead
// of a dump of the struct's bytes.
void PrintTo(const WriterCase& c, std::ostream* os) { *os << c.name; }

class WriterScreen : public ::testing::TestWithParam<WriterCase> {};

TEST_P(WriterScreen, Shows) {
  const WriterCase& c = GetParam();
  CodedTextHarness h;
  // Must come before the calls: it moves the cursor and sets the colours without clearing, so the
  // untouched cells keep the attribute the console began with.
  Start(h, c.start, c.start_attr);
  WriteAll(h, c.calls);
  // Differences are reported as non-fatal failures, so the cursor and attribute below are compared
  // even when the screen is wrong.
  ExpectScreen(h.console.screen(), c.runs, c.blank);
  EXPECT_EQ(CursorOf(h.console), c.cursor);
  EXPECT_EQ(h.console.attribute(), c.attr);
}

// `r takes the character after it, digit or not, so "`r9X" shows X; `R takes nothing more, so
// "`R5X" shows 5X. A tab writes spaces up to the next stop: seven from column 1, one from 79, and
// eight from 80, ending in column 8 of the next row. Codes, tabs and form feeds inside an open
// sequence act before the sequence does. In "{ESC}[{TAB}2D" the tab reaches column 8, then the
// move goes two left to 6. In "{ESC}[44`4mX" the code sets foreground 4, then 44 sets ANSI blue,
// which is background 1 here.
const WriterCase kWriterCases[] = {
    {.name = "EmptyTextWritesNothing", .calls = {""}, .runs = {}, .cursor = {1, 1}},
    {.name = "PlainText", .calls = {"Hello"}, .runs = {{1, 1, "Hello", kPlain}}, .cursor = {6, 1}},
    {.name = "CarriageReturnOutsideASequenceIsWritten",
     .calls = {"ABC{CR}X"},
     .runs = {{1, 1, "XBC", kPlain}},
     .cursor = {2, 1}},

    // Backtick codes.
    {.name = "BacktickLastIsDropped",
     .calls = {"AB`"},
     .runs = {{1, 1, "AB", kPlain}},
     .cursor = {3, 1}},
    {.name = "BacktickRLastChangesNothing",
     .calls = {"AB`r"},
     .runs = {{1, 1, "AB", kPlain}},
     .cursor = {3, 1}},
    {.name = "BackgroundDigit",
     .calls = {"`r4X"},
     .runs = {{1, 1, "X", Attr(7, 4)}},
     .cursor = {2, 1},
     .attr = Attr(7, 4)},
    {.name = "BackgroundEightIsBlack",
     .calls = {"`r4`r8X"},
     .runs = {{1, 1, "X", kPlain}},
     .cursor = {2, 1}},
    {.name = "BackgroundNineConsumesThreeCharacters",
     .calls = {"`r9X"},
     .runs = {{1, 1, "X", kPlain}},
     .cursor = {2, 1}},
    {.name = "BackgroundLetterConsumesThreeCharacters",
     .calls = {"`r4`rqX"},
     .runs = {{1, 1, "X", Attr(7, 4)}},
     .cursor = {2, 1},
     .attr = Attr(7, 4)},
    {.name = "UpperCaseRIsNoCode",
     .calls = {"`R5X"},
     .runs = {{1, 1, "5X", kPlain}},
     .cursor = {3, 1}},
    {.name = "UpperCaseBIsNoCode",
     .calls = {"`BX"},
     .runs = {{1, 1, "X", kPlain}},
     .cursor = {2, 1}},
    {.name = "UnknownCodeConsumesTwo",
     .calls = {"`s`zX"},
     .runs = {{1, 1, "X", kPlain}},
     .cursor = {2, 1}},
    {.name = "BacktickBacktickIsAnUnknownCode",
     .calls = {"``X"},
     .runs = {{1, 1, "X", kPlain}},
     .cursor = {2, 1}},
    {.name = "LineBreakCode",
     .calls = {"AB`\\CD"},
     .runs = {{1, 1, "AB", kPlain}, {1, 2, "CD", kPlain}},
     .cursor = {3, 2}},
    {.name = "ClearCodeRestartsInRowThree",
     .calls = {"AB`cCD"},
     .runs = {{1, 3, "CD", kPlain}},
     .cursor = {3, 3}},
    {.name = "UpperCaseClearCode",
     .calls = {"AB`CCD"},
     .runs = {{1, 3, "CD", kPlain}},
     .cursor = {3, 3}},
    {.name = "ClearCodeBlanksInTheCurrentAttribute",
     .calls = {"AB`r1`cX"},
     .runs = {{1, 3, "X", Attr(7, 1)}},
     .cursor = {2, 3},
     .attr = Attr(7, 1),
     .blank = Attr(7, 1)},
    {.name = "ClearCodeEndsACapture",
     .calls = {"{ESC}[12`cmX"},
     .runs = {{1, 3, "mX", kPlain}},
     .cursor = {3, 3}},
    {.name = "BlinkingRedThenSteadyColour",
     .calls = {"`bA`1B"},
     .runs = {{1, 1, "A", Attr(4, 0, true)}, {2, 1, "B", Attr(1)}},
     .cursor = {3, 1},
     .attr = Attr(1)},
    {.name = "ForegroundCodeKeepsTheBackground",
     .calls = {"`r3`%X"},
     .runs = {{1, 1, "X", Attr(15, 3)}},
     .cursor = {2, 1},
     .attr = Attr(15, 3)},

    // Form feed and tab.
    {.name = "FormFeedClears",
     .calls = {"AB{FF}CD"},
     .runs = {{1, 1, "CD", kPlain}},
     .cursor = {3, 1}},
    {.name = "TabFromColumnOne",
     .calls = {"`r1{TAB}"},
     .runs = {{1, 1, Spaces(7), Attr(7, 1)}},
     .cursor = {8, 1},
     .attr = Attr(7, 1)},
    {.name = "TabFromColumnEight",
     .calls = {"`r1{TAB}"},
     .runs = {{8, 1, Spaces(8), Attr(7, 1)}},
     .cursor = {16, 1},
     .attr = Attr(7, 1),
     .start = {8, 1}},
    {.name = "TabFromColumnSeventyNine",
     .calls = {"`r1{TAB}"},
     .runs = {{79, 1, " ", Attr(7, 1)}},
     .cursor = {80, 1},
     .attr = Attr(7, 1),
     .start = {79, 1}},
    {.name = "TabFromColumnEightyWraps",
     .calls = {"`r1{TAB}"},
     .runs = {{80, 1, Spaces(8), Attr(7, 1)}},
     .cursor = {8, 2},
     .attr = Attr(7, 1),
     .start = {80, 1}},
    // The stops are columns 8, 16, ...: text after a tab starts there.
    {.name = "TabThenText",
     .calls = {"A{TAB}B{TAB}C"},
     .runs = {{1, 1, "A", kPlain}, {8, 1, "B", kPlain}, {16, 1, "C", kPlain}},
     .cursor = {17, 1}},

    // Escape characters and the capture.
    {.name = "EscapeNotFollowedByBracketShowsItsCell",
     .calls = {"{ESC}xAB"},
     .runs = {{1, 1, "{ESC}AB", kPlain}},
     .cursor = {4, 1}},
    {.name = "EscapeLastWritesNothingAndTheNextCallWrites",
     .calls = {"A{ESC}", "B"},
     .runs = {{1, 1, "AB", kPlain}},
     .cursor = {3, 1}},
    {.name = "CarriageReturnEndsACaptureUnwritten",
     .calls = {"XY{ESC}[1{CR}AB"},
     .runs = {{1, 1, "XYAB", kPlain}},
     .cursor = {5, 1}},
    // "[1" CR "[5m" as one sequence: bold and blink, so the foreground is
    // the bright one (dark grey); "[5m" alone would leave it alone.
    {.name = "CapturedTextKeptAfterCarriageReturnJoinsTheNextSequence",
     .calls = {"{ESC}[1{CR}AB{ESC}[5mC"},
     .runs = {{1, 1, "AB", kPlain}, {3, 1, "C", Attr(8)}},
     .cursor = {4, 1},
     .attr = Attr(8)},
    {.name = "UnfinishedSequenceSwallowsTheText",
     .calls = {"{ESC}[?7hxyz"},
     .runs = {},
     .cursor = {1, 1}},
    {.name = "UnfinishedSequenceEndsAtTheNextCommand",
     .calls = {"{ESC}[?7hxyzmXY"},
     .runs = {{1, 1, "XY", Attr(8)}},
     .cursor = {3, 1},
     .attr = Attr(8)},
    {.name = "BacktickCodeInASequenceActsAtOnce",
     .calls = {"{ESC}[44`4mX"},
     .runs = {{1, 1, "X", Attr(4, 1)}},
     .cursor = {2, 1},
     .attr = Attr(4, 1)},
    // The code sets foreground 4, then "[1m" brightens AnsiColour 0.
    {.name = "BacktickCodeInABoldSequence",
     .calls = {"{ESC}[1`4mX"},
     .runs = {{1, 1, "X", Attr(8)}},
     .cursor = {2, 1},
     .attr = Attr(8)},
    {.name = "FormFeedInASequenceActsAtOnce",
     .calls = {"AB{ESC}[{FF}5C"},
     .runs = {},
     .cursor = {6, 1}},
    {.name = "TabInASequenceActsAtOnce", .calls = {"{ESC}[{TAB}2D"}, .runs = {}, .cursor = {6, 1}},
    // "[[5C": no number after the first "[", so the move is one column.
    {.name = "SecondEscapeBracketDoesNotEmptyTheBuffer",
     .calls = {"{ESC}[{ESC}[5C"},
     .runs = {},
     .cursor = {2, 1}},
    {.name = "EscapeEscapeBracketOpensOneSequence",
     .calls = {"{ESC}{ESC}[5CX"},
     .runs = {{6, 1, "X", kPlain}},
     .cursor = {7, 1}},
    {.name = "ShiftOutEndsASequenceShownAsText",
     .calls = {"{ESC}[5{SO}X"},
     .runs = {{1, 1, "[5{SO}", kPlain}, {1, 2, "X", kPlain}},
     .cursor = {2, 2}},
};

// The case name becomes part of the test name, so each must be unique and made of letters and
// digits; googletest refuses to run with duplicates.
INSTANTIATE_TEST_SUITE_P(Cases, WriterScreen, ::testing::ValuesIn(kWriterCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The foreground codes, each on a blinking background to show it clears blink.
TEST(WriterCodes, ForegroundTable) {
  // The digits 1 to 9 name their own colour number, but '0' is 10 and black is '*'.
  const struct {
    char code;
    std::uint8_t colour;
  } kCodes[] = {{'*', 0},  {'1', 1},  {'2', 2},  {'3', 3}, {'4', 4},  {'5', 5},
                {'6', 6},  {'7', 7},  {'8', 8},  {'9', 9}, {'0', 10}, {'!', 11},
                {'@', 12}, {'#', 13}, {'$', 14}, {'%', 15}};
  for (const auto& c : kCodes) {
    SCOPED_TRACE(std::string("code ") + c.code);
    CodedTextHarness h;
    // Background 5 has to survive the code while blink goes. For code '2' the foreground is
    // already right, so there the cleared blink is what shows that the code acted.
    Start(h, {1, 1}, Attr(2, 5, true));
    h.writer.WriteCoded(console::ShortString(std::string("`") + c.code + "X"));
    EXPECT_EQ(h.console.screen().cell(1, 1).ch, 'X');
    EXPECT_EQ(h.console.screen().cell(1, 1).attr, Attr(c.colour, 5));
    // Column 2 means that X alone took a cell: the backtick and the code character wrote nothing.
    EXPECT_EQ(h.console.CursorColumn(), 2);
  }
}

// What the capture holds after a text, row by row of its state machine.
TEST(WriterCapture, StateMachine) {
  const struct {
    const char* name;
    std::vector<std::string> calls;
    // True from the escape character on, before any "[" has confirmed a sequence.
    bool active;
    // Holds the sequence from "[" on, without the escape character. It can be filled while active
    // is false: a carriage return ends the capture but is itself appended, and the text stays for
    // the next sequence in the same call.
    std::string buffer;
    // Row 1 alone is looked at. In "{ESC}`c[" the clear code drops the pending escape and moves to
    // row 3, so the "[" is written there as plain text and row 1 stays empty.
    std::string row_one;  // the first cells of row 1
  } kRows[] = {
      {"TextStaysText", {"A"}, false, "", "A"},
      {"EscapeOpens", {"{ESC}"}, true, "", ""},
      {"EscapeKeepsTheBuffer", {"{ESC}[1{ESC}"}, true, "[1", ""},
      {"BracketStartsTheSequence", {"{ESC}["}, true, "[", ""},
      {"OtherAfterEscapeAbandons", {"{ESC}[1{CR}{ESC}x"}, false, "", "{ESC}"},
      {"CarriageReturnKeepsTheBuffer", {"{ESC}[1{CR}"}, false, "[1{CR}", ""},
      {"TextAfterCarriageReturnIsWritten", {"{ESC}[1{CR}X"}, false, "[1{CR}", "X"},
      {"CommandCarriesOutAndEmpties", {"{ESC}[1m"}, false, "", ""},
      {"OtherCharactersAreAppended", {"{ESC}[1;2?h"}, true, "[1;2?h", ""},
      {"BacktickCodesAreNotCaptured", {"{ESC}[1`2;`r3"}, true, "[1;", ""},
      {"CodeCEnds", {"{ESC}[1`c"}, false, "", ""},
      {"CodeCDropsAnEscapeJustSeen", {"{ESC}`c["}, false, "", ""},
      {"EscapeJustSeenSurvivesACode", {"{ESC}`1["}, true, "[", ""},
      {"EachCallStartsAfresh", {"{ESC}[1", ""}, false, "", ""},
      {"EachCallStartsAfreshAfterCarriageReturn", {"{ESC}[1{CR}", "{ESC}[2"}, true, "[2", ""},
  };
  for (const auto& r : kRows) {
    SCOPED_TRACE(r.name);
    CodedTextHarness h;
    // The state is read after the last call. An empty second call is therefore enough to show that
    // the start of a call, not its text, empties the buffer.
    WriteAll(h, r.calls);
    EXPECT_EQ(h.writer.esc_active(), r.active);
    EXPECT_EQ(h.writer.esc_buffer().str(), Decode(r.buffer));
    const std::string shown = Decode(r.row_one);
    for (std::size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(h.console.screen().cell(static_cast<int>(i) + 1, 1).ch,
                static_cast<std::uint8_t>(shown[i]));
    }
    // The cell after the expected text must be blank, which catches a character written in excess,
    // such as the x that follows a stray escape.
    EXPECT_EQ(h.console.screen().cell(static_cast<int>(shown.size()) + 1, 1).ch, console::kSpace);
  }
}

// Exactly SO, A, B, C, D, H, J, K, f, k, m, s and u end a sequence; a
// carriage return ends the capture without carrying it out.
TEST(WriterCapture, CommandCharacters) {
  // The literal is in two pieces because a hex escape takes in every hex digit after it: joined,
  // \x0E would swallow A, B, C and D.
  const std::string kTerminators =
      "\x0E"
      "ABCDHJKfkmsu";
  // The counter is an int because no 8-bit type can reach 256, and the loop would not end.
  for (int b = 0; b < 256; ++b) {
    const auto c = static_cast<char>(b);
    // A tab, form feed or escape here would leave just "[" in the buffer, and a lone backtick at
    // the end is dropped, so the expectations below do not fit them.
    if (c == '\t' || c == '\f' || c == '\x1B' || c == '`') continue;  // never captured
    SCOPED_TRACE("byte " + std::to_string(b));
    CodedTextHarness h;
    const char text[] = {'\x1B', '[', c};
    // The view is given its length, since the array has no terminator and byte 0 is itself one of
    // the values tried.
    h.writer.WriteCoded(console::ShortString(std::string_view(text, sizeof text)));
    const bool ends = kTerminators.find(c) != std::string::npos;
    // Three outcomes: a terminator closes the capture and empties the buffer, a carriage return
    // closes it but leaves "[" and itself in the buffer, and any other byte is appended with the
    // capture still open.
    EXPECT_EQ(h.writer.esc_active(), !ends && c != '\r');
    const char kept[] = {'[', c};
    EXPECT_EQ(h.writer.esc_buffer().view(), ends ? std::string_view() : std::string_view(kept, 2));
  }
}

TEST(WriterCapture, WriteCodedLnBreaksTheLineWhateverTheCapture) {
  CodedTextHarness h;
  h.writer.WriteCodedLn(console::ShortString("AB\x1B[1"));
  // The line break goes to the console and is not caught by the open capture, which would
  // otherwise have swallowed it and left the cursor in row 1.
  EXPECT_EQ(CursorOf(h.console), (Position{1, 2}));
  // The end of a call does not reset the capture; that happens when the next WriteCoded begins, so
  // the unfinished "[1" can still be read here.
  EXPECT_TRUE(h.writer.esc_active());
  EXPECT_EQ(h.writer.esc_buffer().str(), "[1");
  ExpectScreen(h.console.screen(), {{1, 1, "AB", kPlain}}, kPlain);
}

// Bold and blink are switched off at every call, by code "c" and by an
// escape character not followed by "[".
TEST(WriterRendition, BoldAndBlinkReset) {
  const struct {
    const char* name;
    std::string text;
    bool bold;
    bool blink;
  } kCases[] = {
      {"SetWithinACall", "{ESC}[1;5m", true, true},
      {"ClearCode", "{ESC}[1;5m`c", false, false},
      {"StrayEscape", "{ESC}[1;5m{ESC}x", false, false},
      {"CarriageReturnKeepsThem", "{ESC}[1;5m{ESC}[{CR}", true, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CodedTextHarness h;
    h.writer.WriteCoded(console::ShortString(Decode(c.text)));
    // The flags belong to the interpreter but the writer resets them, so this checks the two
    // objects working together.
    EXPECT_EQ(h.interpreter.sgr_bold(), c.bold);
    EXPECT_EQ(h.interpreter.sgr_blink(), c.blink);
  }
  CodedTextHarness h;
  h.writer.WriteCoded(console::ShortString(Decode("{ESC}[1;5m")));
  // An empty text contains nothing that could act on the flags, so their reset must come from the
  // start of the call. The first call alone leaves both on, as the first row of the table shows.
  h.writer.WriteCoded(console::ShortString(""));
  EXPECT_FALSE(h.interpreter.sgr_bold());
  EXPECT_FALSE(h.interpreter.sgr_blink());
}

}  // namespace
}  // namespace quickkeys::coded_text::testing
