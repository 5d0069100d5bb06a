// The terminal renderer: what the terminal shows after the bytes it
// produces (checked in libvterm, cell by cell), and how few bytes it takes.
#include "console/render/terminal_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "console/posix/terminal_environment.h"
#include "console/render/charset.h"
#include "tests/console/render/renderer_fixture.h"
#include "tests/support/fade_level.h"
#include "tests/support/process_report.h"

namespace console::testing {
namespace {

using test_support::CursorShape;
using test_support::Escaped;

constexpr std::string_view kScreenStart = "\x1b[r\x1b[?6l\x1b[?7h";

// Sample screen: every glyph and attribute, rows of varied colours. The
// bytes the writing rules take as bell, backspace, line feed and return
// never reach a cell; their cells keep the blank of the clear.
void DrawSample(Screen& s) {
  s.set_attribute(MakeAttribute(kLightGrey, kBlue));
  s.ClearScreen();
  for (int row = 1; row <= kRows; ++row) {
    s.MoveCursor(1, static_cast<std::uint8_t>(row));
    for (int column = 1; column <= kColumns; ++column) {
      if (row == kRows && column == kColumns) break;  // would scroll
      const int i = (row - 1) * kColumns + column - 1;
      s.set_attribute(static_cast<Attribute>((i * 7 / 5) & 0xFF));
      const auto ch = static_cast<std::uint8_t>(i % 256);
      if (ch == kBell || ch == kBackspace || ch == kLineFeed || ch == kCarriageReturn) {
        s.MoveCursor(static_cast<std::uint8_t>(column + 1), static_cast<std::uint8_t>(row));
      } else {
        s.PutChar(ch);
      }
    }
  }
  s.MoveCursor(33, 12);
}

struct DepthCase {
  const char* name;
  ColourDepth depth;
};

class EveryDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(EveryDepth, ScreenShowsEveryCellWithItsColoursAndBlink) {
  RendererFixture f(Options(GetParam().depth));
  DrawSample(f.screen);
  f.Render();
  f.ExpectShowsModel();
}

TEST_P(EveryDepth, StreamShowsGlyphsAndColours) {
  RendererFixture f(Options(GetParam().depth));
  f.terminal.Feed("$ run\r\n");
  f.screen.set_attribute(MakeAttribute(kYellow, kRed, true));
  f.Put("Hi");
  f.screen.set_attribute(MakeAttribute(kLightCyan, kBlack));
  f.Put("\x01\x1b\x7f\r\n");
  f.Render();
  EXPECT_EQ(f.terminal.RowText(1), "$ run");
  EXPECT_EQ(f.terminal.RowText(2), "Hi\xe2\x98\xba\xe2\x86\x90\xe2\x8c\x82");
  const auto h = f.terminal.Cell(1, 2);
  EXPECT_EQ(h.foreground, f.Expected(kYellow));
  EXPECT_EQ(h.background, f.Expected(kRed));
  EXPECT_TRUE(h.blink);
  const auto smiley = f.terminal.Cell(3, 2);
  EXPECT_EQ(smiley.foreground, f.Expected(kLightCyan));
  EXPECT_EQ(smiley.background, f.Expected(kBlack));
  EXPECT_FALSE(smiley.blink);
  EXPECT_EQ(f.terminal.CursorRow(), 3);
  EXPECT_EQ(f.terminal.CursorColumn(), 1);
}

INSTANTIATE_TEST_SUITE_P(Depths, EveryDepth,
                         ::testing::Values(DepthCase{"TrueColour", ColourDepth::kTrueColour},
                                           DepthCase{"Colours256", ColourDepth::k256},
                                           DepthCase{"Colours16", ColourDepth::k16}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TerminalRenderer, SixteenColourCodesFollowThePcOrder) {
  struct Case {
    Attribute attr;
    const char* sgr;
  } cases[] = {
      {MakeAttribute(kBlue, kRed), "\x1b[0;34;41mA"},
      {MakeAttribute(kRed, kBlue), "\x1b[0;31;44mA"},
      {MakeAttribute(kCyan, kBrown), "\x1b[0;36;43mA"},
      {MakeAttribute(kBrown, kCyan), "\x1b[0;33;46mA"},
      {MakeAttribute(kLightRed, kBlack, true), "\x1b[0;91;40;5mA"},
      {MakeAttribute(kDarkGrey, kLightGrey), "\x1b[0;90;47mA"},
      {MakeAttribute(kWhite, kMagenta), "\x1b[0;97;45mA"},
  };
  for (const Case& c : cases) {
    RendererFixture f(Options(ColourDepth::k16));
    f.screen.set_attribute(c.attr);
    f.Put("A");
    EXPECT_EQ(f.Render(), c.sgr) << "attribute " << int{c.attr};
  }
}

TEST(TerminalRenderer, ExactBytesOfSmallSteps) {
  RendererFixture f;
  f.screen.ClearScreen();
  EXPECT_EQ(f.Render(),
            std::string(kScreenStart) + "\x1b[0;38;2;170;170;170;48;2;0;0;0m\x1b[2J\x1b[H");
  f.Put("A");
  EXPECT_EQ(f.Render(), "A");
  f.screen.SetForeground(kYellow);
  f.Put("B");
  EXPECT_EQ(f.Render(), "\x1b[38;2;255;255;85mB");
  f.screen.SetBackground(kBlue);
  f.Put("C");
  EXPECT_EQ(f.Render(), "\x1b[48;2;0;0;170mC");
  f.screen.SetForeground(kYellow + kBlinkingColourBase);
  f.Put("D");
  EXPECT_EQ(f.Render(), "\x1b[5mD");
  f.screen.SetForeground(kYellow);
  f.Put("E");
  EXPECT_EQ(f.Render(), "\x1b[25mE");
  EXPECT_EQ(f.Render(), "") << "nothing changed, nothing sent";
  f.screen.MoveCursor(10, 5);
  EXPECT_EQ(f.Render(), "\x1b[5;10H");
  f.screen.MoveCursor(10, 5);
  EXPECT_EQ(f.Render(), "") << "the cursor already stands there";
  f.screen.MoveCursor(1, 6);
  EXPECT_EQ(f.Render(), "\r\n");
  f.screen.MoveCursor(1, 2);
  EXPECT_EQ(f.Render(), "\x1b[2H");
  f.screen.MoveCursor(3, 2);
  EXPECT_EQ(f.Render(), "\x1b[2C");
  f.screen.MoveCursor(2, 2);
  EXPECT_EQ(f.Render(), "\b");
  f.screen.MoveCursor(2, 1);
  EXPECT_EQ(f.Render(), "\x1b[A");
  f.screen.PutChar(kBell);
  EXPECT_EQ(f.Render(), "\a");
  f.ExpectShowsModel();
  EXPECT_EQ(f.terminal.bells(), 1);
}

// A blank cell (space, 0 or 0xFF) looks the same whatever its foreground
// and blink: over blanks of the same background nothing is sent, and a
// blank on another background changes only the background of the pen.
TEST(TerminalRenderer, BlanksAreComparedByTheirBackgroundAlone) {
  RendererFixture f;
  f.screen.ClearScreen();
  f.Render();
  for (const Attribute attr :
       {MakeAttribute(kYellow, kBlack, true), MakeAttribute(kWhite, kBlack)}) {
    f.screen.set_attribute(attr);
    for (const std::uint8_t blank : {kSpace, kNul, std::uint8_t{0xFF}}) f.screen.PutChar(blank);
  }
  f.screen.MoveCursor(1, 1);
  EXPECT_EQ(f.Render(), "") << "blanks over blanks of the same background";
  f.ExpectShowsModel();
  f.screen.set_attribute(MakeAttribute(kYellow, kBlue, true));
  f.screen.PutChar(0xFF);
  f.screen.MoveCursor(1, 1);
  EXPECT_EQ(f.Render(), "\x1b[48;2;0;0;170m \r");
  f.ExpectShowsModel();
  f.screen.set_attribute(MakeAttribute(kWhite, kRed));
  f.screen.MoveCursor(1, 2);
  f.Put(std::string(20, ' '));
  f.screen.MoveCursor(1, 2);
  EXPECT_EQ(f.Render(), "\r\n\x1b[48;2;170;0;0m\x1b[20X");
  f.ExpectShowsModel();
}

TEST(TerminalRenderer, ExactBytesOfStream) {
  RendererFixture f;
  f.Put("AB");
  EXPECT_EQ(f.Render(), "\x1b[0;38;2;170;170;170;48;2;0;0;0mAB");
  f.Put("\r\n\b\a");
  EXPECT_EQ(f.Render(), "\r\n\a") << "backspace in column 1 does nothing";
  f.screen.SetForeground(kWhite);
  f.Put("x\b");
  EXPECT_EQ(f.Render(), "\x1b[38;2;255;255;255mx\b");
  f.screen.ClearToLineEnd();
  EXPECT_EQ(f.Render(), "\x1b[80X");
}

TEST(TerminalRenderer, StreamLineFeedKeepsTheColumnAndWrapsAfterColumn80) {
  RendererFixture f;
  f.Put("abc\ndef");
  f.Put(std::string(80, 'w'));
  f.Put("z");
  f.Render();
  EXPECT_EQ(f.terminal.RowText(1), "abc");
  EXPECT_EQ(f.terminal.RowText(2), "   def" + std::string(74, 'w'));
  EXPECT_EQ(f.terminal.RowText(3), std::string(6, 'w') + "z");
}

// Before the first clear the output is a stream whatever the terminal's
// width: on a narrower terminal a model row longer than it wraps there as
// any command's output does (no blank row after it), on a wider one it
// ends at column 80; moves relative to the stream land on the same cells
// as at 80 columns.
TEST(TerminalRenderer, StreamAtEveryWidth) {
  const struct {
    int columns;
    std::vector<std::string> rows;  // from the prompt's next row on
  } cases[] = {
      {40, {"one", "tXo", std::string(40, 'w'), std::string(40, 'w'), "z"}},
      {80, {"one", "tXo", std::string(80, 'w'), "z"}},
      {132, {"one", "tXo", std::string(80, 'w'), "z"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " columns");
    RendererFixture f(Options(ColourDepth::kTrueColour), TerminalSize{c.columns, kRows});
    f.terminal.Feed("prompt\r\n");
    f.Put("one\r\ntwo");
    f.screen.MoveCursor(2, 2);
    f.Put("X");
    f.screen.MoveCursor(1, 3);
    f.Put(std::string(80, 'w'));
    f.Put("z");
    f.Render();
    EXPECT_EQ(f.terminal.RowText(1), "prompt");
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(f.terminal.RowText(static_cast<int>(i) + 2), c.rows[i]) << "row " << i + 2;
    }
    EXPECT_EQ(f.terminal.CursorRow(), static_cast<int>(c.rows.size()) + 1);
    EXPECT_EQ(f.terminal.CursorColumn(), 2);
  }
}

TEST(TerminalRenderer, StreamScrollsWithTheTerminal) {
  RendererFixture f;
  for (int i = 0; i < 30; ++i) f.Put("line " + std::to_string(i) + "\r\n");
  f.Render();
  EXPECT_EQ(f.terminal.RowText(24), "line 29");
  EXPECT_EQ(f.terminal.RowText(1), "line 6");
  EXPECT_EQ(f.terminal.scrollback().size(), 6u);
}

TEST(TerminalRenderer, StreamMovesAreRelativeToTheOutput) {
  RendererFixture f;
  f.terminal.Feed("prompt\r\n");
  f.Put("one\r\ntwo");
  f.screen.MoveCursor(2, 1);
  f.Put("X");
  f.Render();
  EXPECT_EQ(f.terminal.RowText(2), "oXe");
  EXPECT_EQ(f.terminal.RowText(3), "two");
}

TEST(TerminalRenderer, FirstClearTakesTheTopLeftCorner) {
  RendererFixture f;
  f.terminal.Feed("\x1b[31mshell output\r\nmore\r\n");
  f.Put("streamed");
  f.Render();
  f.screen.set_attribute(MakeAttribute(kWhite, kBlue));
  f.screen.ClearScreen();
  f.Put("top");
  f.Render();
  EXPECT_EQ(f.terminal.RowText(1), "top");
  EXPECT_EQ(f.terminal.RowText(3), "");
  f.ExpectShowsModel();
}

TEST(TerminalRenderer, LastCellOfTheScreenScrollsOnceExactly) {
  RendererFixture f;
  f.screen.ClearScreen();
  f.Put("first row");
  f.screen.MoveCursor(1, 24);
  f.Put("row 24");
  f.Render();
  f.screen.MoveCursor(1, 25);
  f.Put(std::string(79, 'y'));
  f.Render();
  f.screen.SetBackground(kRed);
  f.Put("Z");  // column 80 of row 25: the screen scrolls at once
  f.Render();
  ASSERT_EQ(f.screen.CursorRow(), 25);
  ASSERT_EQ(f.screen.CursorColumn(), 1);
  f.ExpectShowsModel();
  EXPECT_EQ(f.terminal.RowText(23), "row 24");
  EXPECT_EQ(f.terminal.RowText(24), std::string(79, 'y') + "Z");
  EXPECT_EQ(f.terminal.scrollback().size(), 0u) << "the terminal itself never scrolls";
}

TEST(TerminalRenderer, WritingColumn80LeavesNoPendingWrap) {
  RendererFixture f;
  f.screen.ClearScreen();
  f.screen.MoveCursor(79, 3);
  f.Put("ab");  // b in column 80 wraps the model's cursor to 1,4
  f.Render();
  f.screen.MoveCursor(80, 5);
  f.Render();
  f.Put("c");
  f.Render();
  f.screen.MoveCursor(80, 7);
  f.Render();
  f.ExpectShowsModel();
  f.Put("d");
  f.Render();
  f.ExpectShowsModel();
}

TEST(TerminalRenderer, SmallerTerminalShowsWhatFits) {
  RendererFixture f(Options(ColourDepth::kTrueColour), TerminalSize{60, 20});
  DrawSample(f.screen);
  f.Render();
  f.ExpectShowsModel();
  EXPECT_EQ(f.terminal.scrollback().size(), 0u);
  // Bottom-right cell of the small terminal, then more beyond it.
  f.screen.MoveCursor(59, 20);
  f.Put("PQRS");
  f.Render();
  f.ExpectShowsModel();
  f.screen.MoveCursor(70, 24);
  f.Render();
  f.ExpectShowsModel();
  EXPECT_EQ(f.terminal.scrollback().size(), 0u);
}

TEST(TerminalRenderer, LargerTerminalShowsTheCorner) {
  RendererFixture f(Options(ColourDepth::kTrueColour), TerminalSize{100, 30});
  DrawSample(f.screen);
  f.Render();
  f.ExpectShowsModel();
  for (int row = 1; row <= 30; ++row) {
    EXPECT_TRUE(f.terminal.Cell(90, row).text.empty()) << row;
  }
  EXPECT_EQ(f.terminal.RowText(27), "");
}

TEST(TerminalRenderer, ResizeRepaints) {
  RendererFixture f;
  DrawSample(f.screen);
  f.Render();
  f.size = TerminalSize{70, 22};
  f.terminal.Resize(70, 22);
  f.Render();
  f.ExpectShowsModel();
}

TEST(TerminalRenderer, InvalidateRepaintsFromScratch) {
  RendererFixture f;
  DrawSample(f.screen);
  f.Render();
  // A child program leaves colours, a scroll region, origin mode, no wrap.
  f.terminal.Feed("\x1b[1;4;7;31;46m\x1b[2J\x1b[5;10r\x1b[?6h\x1b[?7l junk \x1b[?25l");
  f.renderer.SetCursorVisible(true);
  f.renderer.Invalidate();
  f.Render();
  f.ExpectShowsModel();
  EXPECT_TRUE(f.terminal.cursor_visible());
  // Later changes keep working in the reset modes.
  f.screen.MoveCursor(80, 25);
  f.Render();
  f.screen.MoveCursor(1, 1);
  f.Put("new");
  f.Render();
  f.ExpectShowsModel();
}

TEST(TerminalRenderer, InvalidateInStreamModeRepaintsNothing) {
  RendererFixture f;
  f.Put("abc");
  f.Render();
  f.renderer.Invalidate();
  EXPECT_EQ(f.Render(), "");
  f.Put("d");
  EXPECT_EQ(f.Render(), "\x1b[0;38;2;170;170;170;48;2;0;0;0md") << "the colours are sent again";
}

TEST(TerminalRenderer, ClearWithBlinkAndLightTheme) {
  RendererFixture f;
  f.screen.SetForeground(kYellow + kBlinkingColourBase);
  f.screen.SetBackground(kCyan);
  f.screen.ClearScreen();
  f.Render();
  f.ExpectShowsModel();
  f.screen.SetForeground(kWhite);
  f.screen.MoveCursor(5, 5);
  f.screen.ClearToLineEnd();
  f.Render();
  f.ExpectShowsModel();
  EXPECT_FALSE(f.terminal.Cell(40, 10).default_background);
}

TEST(TerminalRenderer, CursorVisibilityAndShape) {
  RendererFixture f;
  f.screen.ClearScreen();
  f.Render();
  f.renderer.SetCursorVisible(false);
  EXPECT_EQ(f.Render(), "\x1b[?25l");
  EXPECT_FALSE(f.terminal.cursor_visible());
  EXPECT_EQ(f.Render(), "");
  f.renderer.SetCursorVisible(true);
  EXPECT_EQ(f.Render(), "\x1b[?25h\x1b[3 q");
  EXPECT_TRUE(f.terminal.cursor_visible());
  EXPECT_EQ(f.terminal.cursor_shape(), CursorShape::kUnderline);
}

// Keypad transmit mode for a program that reads keys: on with the first
// render (in the stream as on the screen) and after each invalidation,
// off in the restore sequence; nowhere where the options forbid it, and
// never for a program that reads no keys.
TEST(TerminalRenderer, KeypadTransmitModeForAProgramThatReadsKeys) {
  RenderOptions with_keypad;
  with_keypad.keypad_transmit = true;
  struct Case {
    const char* name;
    RenderOptions options;
    bool reads_keys;
    bool switched;
  };
  const Case cases[] = {
      {"reads keys", with_keypad, true, true},
      {"reads no keys", with_keypad, false, false},
      {"a terminal without the mode", RenderOptions{}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RendererFixture f(c.options);
    if (c.reads_keys) f.renderer.SwitchKeyModesOn();
    f.Put("a");
    const std::string first = f.Render();
    EXPECT_EQ(first.starts_with("\x1b[?1h\x1b="), c.switched) << first;
    f.screen.ClearScreen();
    f.Put("b");
    EXPECT_EQ(f.Render().find("\x1b[?1h"), std::string::npos);
    EXPECT_EQ(f.renderer.RestoreSequence().ends_with("\x1b[?1l\x1b>"), c.switched);
    f.renderer.Invalidate();
    EXPECT_EQ(f.Render().starts_with("\x1b[?1h\x1b="), c.switched);
  }
}

// Bracketed paste mode likewise: on with the first render after keypad
// transmit mode, again after each invalidation, off in the restore after
// keypad transmit mode; only where the options allow it.
TEST(TerminalRenderer, BracketedPasteModeForAProgramThatReadsKeys) {
  struct Case {
    const char* name;
    bool keypad;
    bool paste;
    std::string on;
    std::string off;
  };
  const Case cases[] = {
      {"both modes", true, true, "\x1b[?1h\x1b=\x1b[?2004h", "\x1b[?1l\x1b>\x1b[?2004l"},
      {"bracketed paste alone", false, true, "\x1b[?2004h", "\x1b[?2004l"},
      {"neither", false, false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RenderOptions options;
    options.keypad_transmit = c.keypad;
    options.bracketed_paste = c.paste;
    RendererFixture f(options);
    f.renderer.SwitchKeyModesOn();
    f.Put("a");
    EXPECT_EQ(f.Render(), c.on + "\x1b[0;38;2;170;170;170;48;2;0;0;0ma");
    f.Put("b");
    EXPECT_EQ(f.Render(), "b");
    EXPECT_EQ(f.renderer.RestoreSequence(), "\x1b[0m" + c.off);
    f.renderer.Invalidate();
    EXPECT_TRUE(f.Render().starts_with(c.on));
  }
}

// Over cells already shown in the pen in force, writing their glyphs
// again (a byte each) is shorter than a cursor move (three bytes or
// more), between changed cells and in the final placement of the
// cursor; over a cell in another pen the move is shorter.
TEST(TerminalRenderer, GlyphsAreWrittenAgainWhereThatBeatsAMove) {
  RendererFixture f;
  f.screen.ClearScreen();
  f.Put("Hello world");
  f.screen.MoveCursor(1, 2);
  f.Put("x");
  f.screen.SetForeground(kYellow);
  f.Put("Y");
  f.screen.SetForeground(kLightGrey);
  f.Put("z");
  f.screen.MoveCursor(1, 1);
  f.Render();
  f.Put("J");
  f.screen.MoveCursor(4, 1);
  f.Put("L");
  f.screen.MoveCursor(8, 1);
  EXPECT_EQ(f.Render(), "JelLo w");
  f.ExpectShowsModel();
  f.screen.MoveCursor(1, 2);
  f.Put("X");
  f.screen.MoveCursor(3, 2);
  f.Put("Z");
  EXPECT_EQ(f.Render(), "\r\nX\x1b[CZ");
  f.ExpectShowsModel();
}

// A hidden cursor is not moved after every render: it goes where
// something is drawn, and to the model's cursor when asked (before a key
// read, at the end) or when it is shown again.
TEST(TerminalRenderer, HiddenCursorIsPlacedOnlyWhenItMatters) {
  RendererFixture f;
  f.screen.ClearScreen();
  f.Render();
  f.renderer.SetCursorVisible(false);
  EXPECT_EQ(f.Render(), "\x1b[?25l");
  f.screen.MoveCursor(10, 5);
  EXPECT_EQ(f.Render(), "") << "a move alone of a hidden cursor";
  f.Put("ab");
  EXPECT_EQ(f.Render(), "\x1b[5;10Hab");
  f.screen.MoveCursor(1, 7);
  EXPECT_EQ(f.Render(), "");
  f.renderer.PlaceCursor();
  EXPECT_EQ(f.Render(), "\x1b[7H");
  f.ExpectShowsModel();
  EXPECT_EQ(f.terminal.CursorColumn(), 1);
  EXPECT_EQ(f.terminal.CursorRow(), 7);
  EXPECT_EQ(f.Render(), "") << "placed once";
  f.screen.MoveCursor(20, 7);
  f.renderer.SetCursorVisible(true);
  EXPECT_EQ(f.Render(), "\x1b[19C\x1b[?25h\x1b[3 q");
  f.ExpectShowsModel();
}

// Glyph bytes and the letters among them, escape sequences left out.
std::string Printed(std::string_view out) {
  std::string text;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '\x1b' && i + 1 < out.size() && out[i + 1] == '[') {
      i += 2;
      while (i < out.size() && !(out[i] >= 0x40 && out[i] <= 0x7e)) ++i;
      continue;
    }
    text.push_back(out[i]);
  }
  return text;
}

TEST(TerminalRenderer, PaletteChangeRepaintsOnlyCellsOfThatColour) {
  RendererFixture f;
  f.screen.ClearScreen();
  int red_cells = 0;
  int red_glyphs = 0;  // of them, those not in their background's colour
  for (int row = 1; row <= kRows; ++row) {
    f.screen.MoveCursor(1, static_cast<std::uint8_t>(row));
    for (int column = 1; column <= kColumns && !(row == kRows && column == kColumns); ++column) {
      const auto fg = static_cast<std::uint8_t>((row * 3 + column / 7) % 16);
      const auto bg = static_cast<std::uint8_t>((row + column / 11) % 8);
      f.screen.set_attribute(MakeAttribute(fg, bg));
      f.screen.PutChar(static_cast<std::uint8_t>('a' + (column % 26)));
      if (fg == kRed || bg == kRed) ++red_cells;
      if ((fg == kRed || bg == kRed) && fg != bg) ++red_glyphs;
    }
  }
  f.Render();
  f.colours.Write(ColourTable::RegisterOf(kRed), Rgb6{10, 20, 30});
  // Each changed cell once (a run of red on red may be erased instead of
  // written); a few unchanged ones may be rewritten where that is shorter
  // than a cursor move.
  const std::string out = f.Render();
  f.ExpectShowsModel();
  EXPECT_GE(static_cast<int>(Printed(out).size()), red_glyphs);
  EXPECT_LE(static_cast<int>(Printed(out).size()), red_cells + red_cells / 50);
  // Back again: the same cells once more.
  f.colours.Write(ColourTable::RegisterOf(kRed), ColourTable::DefaultValue(4));
  const std::string back = f.Render();
  EXPECT_GE(static_cast<int>(Printed(back).size()), red_glyphs);
  EXPECT_LE(static_cast<int>(Printed(back).size()), red_cells + red_cells / 50);
  f.ExpectShowsModel();
}

// Every register 0-63 at level (0-63) of the colours it holds now.
void ScalePalette(ColourTable& colours, int level) {
  for (int i = 0; i < 64; ++i) {
    const Rgb6 c = colours.Read(static_cast<std::uint8_t>(i));
    colours.Write(static_cast<std::uint8_t>(i), test_support::AtFadeLevel(c, level));
  }
}

// A glyph drawn in its background's colour looks like a blank: while the
// palette is black a screen cleared and drawn anew shows nothing new, and
// nothing is sent; the first level that lets a colour be seen draws just
// the glyphs of that colour.
TEST(TerminalRenderer, WhatCannotBeSeenIsNotSent) {
  RendererFixture f;
  f.renderer.SetCursorVisible(false);
  f.screen.ClearScreen();
  f.Put("old text");
  f.Render();
  ScalePalette(f.colours, 0);
  f.Render();
  f.ExpectShowsModel();
  f.screen.set_attribute(MakeAttribute(kBlue, kBlack));
  f.screen.ClearScreen();
  f.screen.MoveCursor(5, 3);
  f.screen.SetForeground(kWhite);
  f.Put("Hi");
  f.screen.SetForeground(kLightBlue);
  f.screen.SetBackground(kRed);
  f.Put("there");
  EXPECT_EQ(f.Render(), "") << "cleared and drawn while black";
  f.ExpectShowsModel();
  // Level 1 of the saved colours: white and light blue come just above
  // black, the rest stays black.
  for (int i = 0; i < 64; ++i) {
    const Rgb6 saved = ColourTable::DefaultValue(static_cast<std::uint8_t>(i));
    f.colours.Write(static_cast<std::uint8_t>(i), test_support::AtFadeLevel(saved, 1));
  }
  EXPECT_EQ(f.Render(), "\x1b[3;5H\x1b[38;2;4;4;4mHi\x1b[38;2;0;0;4mthere");
  f.ExpectShowsModel();
}

// The SGR sequences (colour changes) among the bytes.
int ColourChanges(std::string_view out) {
  int changes = 0;
  for (std::size_t i = 0; i + 1 < out.size(); ++i) {
    if (out[i] != '\x1b' || out[i + 1] != '[') continue;
    std::size_t end = i + 2;
    while (end < out.size() && !(out[end] >= 0x40 && out[end] <= 0x7e)) ++end;
    if (end < out.size() && out[end] == 'm') ++changes;
  }
  return changes;
}

// A fade step over words of a few colours all over the screen, where a
// new colour comes every word: the repaint goes colour by colour, one
// colour change for each of the screen's eight pens and each of its two
// backgrounds, not one for every word.
TEST(TerminalRenderer, LargeRepaintChangesColourOncePerColour) {
  RendererFixture f;
  f.screen.ClearScreen();
  for (int row = 1; row < kRows; ++row) {
    f.screen.MoveCursor(1, static_cast<std::uint8_t>(row));
    for (int column = 1; column <= kColumns; ++column) {
      f.screen.set_attribute(MakeAttribute(static_cast<std::uint8_t>(1 + (row + column / 5) % 4),
                                           static_cast<std::uint8_t>((row / 3 + column / 20) % 2)));
      f.screen.PutChar(column % 5 == 0 ? std::uint8_t{' '}
                                       : static_cast<std::uint8_t>('a' + column % 26));
    }
  }
  f.screen.MoveCursor(1, 1);
  f.Render();
  ScalePalette(f.colours, 40);
  const std::string out = f.Render();
  f.ExpectShowsModel();
  EXPECT_LE(ColourChanges(out), 8 + 2);
}

// One fade as the screen effects do it: 64 levels of the saved registers.
std::size_t LargestFadeStep(RendererFixture& f) {
  std::array<Rgb6, 64> saved;
  for (std::size_t i = 0; i < saved.size(); ++i)
    saved[i] = f.colours.Read(static_cast<std::uint8_t>(i));
  std::size_t largest = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (int step = 0; step < 64; ++step) {
      const int level = pass == 0 ? 63 - step : step;
      for (std::size_t i = 0; i < saved.size(); ++i) {
        f.colours.Write(static_cast<std::uint8_t>(i), test_support::AtFadeLevel(saved[i], level));
      }
      largest = std::max(largest, f.Render().size());
    }
  }
  return largest;
}

// A screen full of text in runs of a few colours, some on a coloured
// background, as a listing has them: one fade step stays within 6 KB.
TEST(TerminalRenderer, FadeStepOfColouredTextStaysSmall) {
  RendererFixture f;
  f.screen.ClearScreen();
  for (int row = 1; row < kRows; ++row) {
    f.screen.MoveCursor(1, static_cast<std::uint8_t>(row));
    for (int part = 0; part < 4; ++part) {
      f.screen.SetForeground(static_cast<std::uint8_t>(1 + (row + part) % 15));
      f.screen.SetBackground(static_cast<std::uint8_t>((row + part) % 3 == 0 ? kBlue : kBlack));
      f.Put(std::string_view("Coloured text, part of a line").substr(0, 20));
    }
  }
  f.Render();
  const std::size_t largest = LargestFadeStep(f);
  f.ExpectShowsModel();
  EXPECT_LE(largest, 6144u);
}

// Cells of many colours, recoloured all over the screen by every fade
// step: the large repaints (painted colour by colour where that is
// shorter) show exactly the model after each step, in a terminal of the
// screen's size, a smaller one and a larger one.
TEST(TerminalRenderer, EveryFadeStepOfAManyColouredScreenShowsTheModel) {
  for (const TerminalSize size :
       {TerminalSize{80, 25}, TerminalSize{61, 19}, TerminalSize{100, 30}}) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    RendererFixture f(Options(ColourDepth::kTrueColour), size);
    f.screen.ClearScreen();
    for (int row = 1; row <= kRows; ++row) {
      f.screen.MoveCursor(1, static_cast<std::uint8_t>(row));
      for (int column = 1; column <= kColumns && !(row == kRows && column == kColumns); ++column) {
        f.screen.set_attribute(MakeAttribute(static_cast<std::uint8_t>((row * 5 + column) % 16),
                                             static_cast<std::uint8_t>((row + column / 3) % 8),
                                             (row + column) % 13 == 0));
        f.screen.PutChar(static_cast<std::uint8_t>(column % 9 == 0 ? ' ' : 'A' + column % 26));
      }
    }
    f.screen.MoveCursor(40, 12);
    f.Render();
    f.ExpectShowsModel();
    std::array<Rgb6, 64> saved;
    for (std::size_t i = 0; i < saved.size(); ++i)
      saved[i] = f.colours.Read(static_cast<std::uint8_t>(i));
    for (int step = 0; step < 128; step += 3) {
      const int level = step < 64 ? 63 - step : step - 64;
      for (std::size_t i = 0; i < saved.size(); ++i) {
        f.colours.Write(static_cast<std::uint8_t>(i), test_support::AtFadeLevel(saved[i], level));
      }
      f.Render();
      SCOPED_TRACE("level " + std::to_string(level));
      f.ExpectShowsModel();
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// Random runs of console operations and palette changes, rendered after
// each: the terminal shows the model after every render, in every colour
// depth, on the Linux console (its palette and bright colours as its
// kernel reads them) and in terminals of the screen's size, a smaller and
// a larger one.
// Blanks of every kind, glyphs in their background's colour, a hidden
// cursor and palette steps that recolour much of the screen take every
// path of the repaint planning.
TEST(TerminalRenderer, RandomOperationsShowTheModel) {
  const struct {
    ColourDepth depth;
    TerminalSize size;
    bool linux_console = false;
    bool bce = true;
  } runs[] = {{ColourDepth::kTrueColour, {80, 25}},
              {ColourDepth::k256, {80, 25}},
              {ColourDepth::k16, {80, 25}},
              {ColourDepth::kTrueColour, {57, 21}},
              {ColourDepth::kTrueColour, {96, 30}},
              {ColourDepth::k16, {80, 25}, true},
              {ColourDepth::k16, {57, 21}, true},
              // A terminal without bce (GNU screen's default).
              {ColourDepth::kTrueColour, {80, 25}, false, false},
              {ColourDepth::k16, {80, 25}, false, false},
              {ColourDepth::kTrueColour, {57, 21}, false, false},
              {ColourDepth::kTrueColour, {96, 30}, false, false}};
  for (const auto& run : runs) {
    SCOPED_TRACE("depth " + std::to_string(static_cast<int>(run.depth)) + ", " +
                 std::to_string(run.size.columns) + "x" + std::to_string(run.size.rows) +
                 (run.linux_console ? ", the Linux console" : "") + (run.bce ? "" : ", no bce"));
    RenderOptions options = Options(run.depth);
    options.linux_console = run.linux_console;
    options.back_colour_erase = run.bce;
    RendererFixture f(options, run.size);
    std::mt19937 random(20261222);
    auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    f.screen.ClearScreen();
    constexpr std::uint8_t kGlyphs[] = {' ', ' ', ' ', 0, 0xFF, 'a', 'B', 0xB1, 0xDB, 0x01};
    for (int op = 0; op < 400; ++op) {
      switch (below(9)) {
        case 0:
        case 1:
        case 2: {
          f.screen.set_attribute(static_cast<Attribute>(below(256)));
          const int length = 1 + below(30);
          for (int i = 0; i < length; ++i) {
            if (f.screen.CursorRow() == kRows && f.screen.CursorColumn() == kColumns) break;
            f.screen.PutChar(kGlyphs[below(static_cast<int>(std::size(kGlyphs)))]);
          }
          break;
        }
        case 3:
          f.screen.MoveCursor(static_cast<std::uint8_t>(1 + below(kColumns)),
                              static_cast<std::uint8_t>(1 + below(kRows)));
          break;
        case 4:
          f.screen.set_attribute(static_cast<Attribute>(below(256)));
          f.screen.ClearToLineEnd();
          break;
        case 5:
          if (below(6) == 0) {
            f.screen.set_attribute(static_cast<Attribute>(below(256)));
            f.screen.ClearScreen();
          }
          break;
        case 6:
          f.renderer.SetCursorVisible(below(2) == 0);
          break;
        case 7: {
          const auto i = static_cast<std::uint8_t>(
              ColourTable::RegisterOf(static_cast<std::uint8_t>(below(16))));
          f.colours.Write(
              i, Rgb6{static_cast<std::uint8_t>(below(64)), static_cast<std::uint8_t>(below(64)),
                      static_cast<std::uint8_t>(below(64))});
          break;
        }
        case 8:
          ScalePalette(f.colours, below(64));
          if (below(3) == 0) {
            for (int r = 0; r < 64; ++r) {
              f.colours.Write(static_cast<std::uint8_t>(r),
                              ColourTable::DefaultValue(static_cast<std::uint8_t>(r)));
            }
          }
          break;
      }
      if (below(3) == 0) f.renderer.PlaceCursor();
      f.Render();
      SCOPED_TRACE("operation " + std::to_string(op));
      if (run.depth == ColourDepth::kTrueColour || run.linux_console) f.ExpectShowsModel();
      if (::testing::Test::HasFailure()) return;
    }
    // A 256- or 16-colour terminal is checked once the default colours are
    // back (the fixture knows their colours for the default table only).
    for (int r = 0; r < 64; ++r) {
      f.colours.Write(static_cast<std::uint8_t>(r),
                      ColourTable::DefaultValue(static_cast<std::uint8_t>(r)));
    }
    f.renderer.SetCursorVisible(true);
    f.Render();
    f.ExpectShowsModel();
    if (::testing::Test::HasFailure()) return;
  }
}

// On a terminal without bce an erase shows the terminal's default colours:
// the screen is cleared in the default rendition and every cell is then
// written, blanks in colour as spaces; no erase colours a cell.
TEST(TerminalRendererWithoutBce, ClearAndBlanksInColourAreWrittenAsSpaces) {
  RendererFixture f(WithoutBce(Options(ColourDepth::kTrueColour)));
  f.screen.set_attribute(MakeAttribute(kLightGrey, kBlue));
  f.screen.ClearScreen();
  const std::string start = f.Render();
  f.ExpectShowsModel();
  const std::string first_row = std::string(kScreenStart) +
                                "\x1b[0m\x1b[2J\x1b[H\x1b[48;2;0;0;170m" +
                                std::string(kColumns, ' ') + "\r\n";
  EXPECT_EQ(start.substr(0, first_row.size()), first_row) << Escaped(start);
  EXPECT_EQ(std::count(start.begin(), start.end(), ' '), kColumns * kRows);
  EXPECT_EQ(start.find('X'), std::string::npos) << "an erase of characters";
  EXPECT_EQ(start.find("\x1b[2J"), start.rfind("\x1b[2J"));

  // A run of blanks on another background, and a line end cleared in it.
  f.screen.set_attribute(MakeAttribute(kWhite, kRed));
  f.screen.MoveCursor(1, 2);
  f.Put(std::string(20, ' '));
  f.screen.MoveCursor(1, 2);
  EXPECT_EQ(f.Render(), "\r\n\x1b[48;2;170;0;0m" + std::string(20, ' ') + "\r");
  f.ExpectShowsModel();
  f.screen.MoveCursor(71, 3);
  f.screen.ClearToLineEnd();
  EXPECT_EQ(f.Render(), "\x1b[3;71H" + std::string(10, ' ') + "\x1b[3;71H");
  f.ExpectShowsModel();
}

// The same screens on a terminal with bce take the erases, as before.
TEST(TerminalRendererWithoutBce, WithBceTheErasesStay) {
  RendererFixture f(Options(ColourDepth::kTrueColour));
  f.screen.set_attribute(MakeAttribute(kLightGrey, kBlue));
  f.screen.ClearScreen();
  EXPECT_EQ(f.Render(),
            std::string(kScreenStart) + "\x1b[0;38;2;170;170;170;48;2;0;0;170m\x1b[2J\x1b[H");
  f.screen.set_attribute(MakeAttribute(kWhite, kRed));
  f.screen.MoveCursor(71, 3);
  f.screen.ClearToLineEnd();
  EXPECT_EQ(f.Render(), "\x1b[3;71H\x1b[48;2;170;0;0m\x1b[10X");
  f.ExpectShowsModel();
}

// Before the first clear the output is a stream: a line end cleared in
// colour is written as spaces to the last column and the cursor goes back.
TEST(TerminalRendererWithoutBce, StreamClearsTheLineEndWithSpaces) {
  for (const TerminalSize size :
       {TerminalSize{80, 25}, TerminalSize{100, 25}, TerminalSize{60, 25}}) {
    SCOPED_TRACE(std::to_string(size.columns) + " columns");
    RendererFixture f(WithoutBce(Options(ColourDepth::kTrueColour)), size);
    f.screen.set_attribute(MakeAttribute(kYellow, kBlue));
    f.Put("AB");
    f.screen.ClearToLineEnd();
    const int shown = std::min(size.columns, kColumns);
    EXPECT_EQ(f.Render(), "\x1b[0;38;2;255;255;85;48;2;0;0;170mAB" +
                              std::string(static_cast<std::size_t>(shown - 2), ' ') + "\r\x1b[2C");
    for (int column = 1; column <= shown; ++column) {
      EXPECT_EQ(f.terminal.Cell(column, 1).background, f.Expected(kBlue)) << "column " << column;
    }
    EXPECT_EQ(f.terminal.CursorColumn(), 3);
    EXPECT_EQ(f.terminal.CursorRow(), 1);
  }
}

// A menu-like screen (blue and black blanks, a bar of red blanks behind
// its text) through every step of a fade and a repaint from scratch (as
// after a tool): each shows the model on a terminal without bce.
TEST(TerminalRendererWithoutBce, FadeAndRepaintShowTheModel) {
  for (const ColourDepth depth : {ColourDepth::kTrueColour, ColourDepth::k256, ColourDepth::k16}) {
    SCOPED_TRACE("depth " + std::to_string(static_cast<int>(depth)));
    RendererFixture f(WithoutBce(Options(depth)));
    f.screen.ClearScreen();
    for (std::uint8_t row = 3; row <= 4; ++row) {
      f.screen.MoveCursor(1, row);
      f.screen.set_attribute(MakeAttribute(kBlue, kRed));
      f.Put(std::string(30, ' ') + "Title bar text" + std::string(34, ' '));
      f.screen.set_attribute(MakeAttribute(kLightGrey, kBlack));
      f.screen.ClearToLineEnd();
    }
    f.screen.MoveCursor(32, 6);
    f.screen.set_attribute(MakeAttribute(kLightBlue, kBlue));
    f.Put("(U)ser Editor");
    f.screen.MoveCursor(1, 14);
    f.Render();
    f.ExpectShowsModel();
    std::array<Rgb6, 64> saved;
    for (std::size_t i = 0; i < saved.size(); ++i)
      saved[i] = f.colours.Read(static_cast<std::uint8_t>(i));
    for (int step = 0; step < 128; step += 5) {
      const int level = step < 64 ? 63 - step : step - 64;
      for (std::size_t i = 0; i < saved.size(); ++i) {
        f.colours.Write(static_cast<std::uint8_t>(i), test_support::AtFadeLevel(saved[i], level));
      }
      const std::string bytes = f.Render();
      EXPECT_EQ(bytes.find("\x1b[2J"), std::string::npos);
      EXPECT_EQ(bytes.find('X'), std::string::npos);
      // True colour is checked at every level (the fixture knows the 256
      // and 16 colours of the default table only).
      if (depth == ColourDepth::kTrueColour) {
        SCOPED_TRACE("level " + std::to_string(level));
        f.ExpectShowsModel();
      }
      if (::testing::Test::HasFailure()) return;
    }
    for (std::size_t i = 0; i < saved.size(); ++i)
      f.colours.Write(static_cast<std::uint8_t>(i), saved[i]);
    f.renderer.Invalidate();
    f.terminal.Feed("\x1b[H\x1b[2Jtool output\r\n");
    f.Render();
    f.ExpectShowsModel();
  }
}

TEST(TerminalRenderer, PlainModeWritesCharactersAndLineBreaksOnly) {
  RenderOptions o;
  o.escapes = false;
  RendererFixture f(o);
  f.Put("ab\r\ncd\b\a\ne");
  f.screen.ClearScreen();
  f.screen.MoveCursor(5, 5);
  f.Put(std::string(80, 'x'));
  f.screen.ClearToLineEnd();
  f.Put("\xb0");
  EXPECT_EQ(f.Render(),
            "ab\ncd\ne" + std::string(76, 'x') + "\n" + std::string(4, 'x') + "\xe2\x96\x91");
  f.renderer.SetCursorVisible(false);
  EXPECT_EQ(f.Render(), "");
  // A tool ran: plain text keeps no view of the terminal, so there is
  // nothing to repaint and nothing to put back.
  f.renderer.Invalidate();
  f.renderer.PlaceCursor();
  f.Put("z");
  EXPECT_EQ(f.Render(), "z");
  EXPECT_EQ(f.renderer.RestoreSequence(), "");
}

TEST(TerminalRenderer, RawGlyphsNeverBecomeTerminalControls) {
  RenderOptions o = Options(ColourDepth::k16, false);
  for (bool escapes : {true, false}) {
    o.escapes = escapes;
    RendererFixture f(o);
    for (int b = 0; b < 256; ++b) {
      const auto ch = static_cast<std::uint8_t>(b);
      if (ch == kBell || ch == kBackspace || ch == kLineFeed || ch == kCarriageReturn) continue;
      f.screen.PutChar(ch);
    }
    const std::string printed = Printed(f.Render());
    ASSERT_FALSE(printed.empty());
    for (std::size_t i = 0; i < printed.size(); ++i) {
      const auto b = static_cast<std::uint8_t>(printed[i]);
      if (b == '\r' || b == '\n') continue;  // the wraps
      EXPECT_TRUE(b >= 0x20 && b != 0x7f && !(b >= 0x80 && b <= 0x9f))
          << "byte " << int{b} << " at " << i << " (escapes " << escapes << ")";
    }
    EXPECT_NE(printed.find("\xb0\xb1\xb2"), std::string::npos) << "shades stay raw";
    EXPECT_NE(printed.find('\xdb'), std::string::npos) << "the block stays raw";
  }
}

// In the C locale every cell goes out as the one ASCII byte of its
// character set table, so each cell takes one column and the terminal
// shows that byte there.
TEST(TerminalRenderer, ConvertedGlyphsTakeOneColumnEach) {
  RenderOptions o = Options(ColourDepth::k16, false);
  o.charset = ConvertedCharset("ANSI_X3.4-1968");
  RendererFixture f(o);
  f.screen.ClearScreen();
  for (int b = 0; b < 256; ++b) {
    const auto ch = static_cast<std::uint8_t>(b);
    f.screen.MoveCursor(static_cast<std::uint8_t>(b % 64 + 1),
                        static_cast<std::uint8_t>(b / 64 + 1));
    f.screen.PutChar(
        ch == kBell || ch == kBackspace || ch == kLineFeed || ch == kCarriageReturn ? kSpace : ch);
  }
  const std::string printed = Printed(f.Render());
  for (char c : printed) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b == '\r' || b == '\n') continue;  // cursor motion between the rows
    EXPECT_TRUE(b >= 0x20 && b < 0x7F) << "byte " << int{b};
  }
  for (int row = 1; row <= 4; ++row) {
    for (int column = 1; column <= 64; ++column) {
      const std::uint8_t cell = f.screen.cell(column, row).ch;
      const std::string want(1, static_cast<char>(o.charset.glyph[cell]));
      const std::string got = f.terminal.Cell(column, row).text;
      EXPECT_TRUE(got == want || (want == " " && got.empty()))
          << "cell " << column << "," << row << " (byte " << int{cell} << ") shows '" << got << "'";
    }
    EXPECT_EQ(f.terminal.Cell(65, row).text, "") << "row " << row;
  }
}

}  // namespace
}  // namespace console::testing
