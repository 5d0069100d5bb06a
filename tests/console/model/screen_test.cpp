// The screen model: writing rules, colour setting, cursor addressing and
// clearing, as tables of cases.
#include "console/model/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace console {
namespace {

struct CellCheck {
  int column;
  int row;
  std::uint8_t ch;
};

// One write from a start position. Cells that are not listed are not checked, so an empty list
// tests only the cursor and the scroll.
struct WriteCase {
  const char* name;
  int column, row;  // start
  std::string bytes;
  int want_column, want_row;
  std::vector<CellCheck> cells;
  bool scrolls;
};

class WritingRules : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WritingRules, CursorCellsAndScroll) {
  const WriteCase& c = GetParam();
  Screen s;
  s.PutChar('T');  // marks the top row, to see a scroll
  s.MoveCursor(static_cast<std::uint8_t>(c.column), static_cast<std::uint8_t>(c.row));
  s.set_attribute(0x1E);
  for (char b : c.bytes) s.PutChar(static_cast<std::uint8_t>(b));
  EXPECT_EQ(s.CursorColumn(), c.want_column);
  EXPECT_EQ(s.CursorRow(), c.want_row);
  for (const CellCheck& k : c.cells) {
    EXPECT_EQ(s.cell(k.column, k.row).ch, k.ch) << k.column << "," << k.row;
    // The attribute is compared only where the case itself wrote: 'T' was put before 0x1E was set,
    // and a blank may never have been written at all, as in the Bell case.
    if (k.ch != 'T' && k.ch != kSpace) {
      EXPECT_EQ(s.cell(k.column, k.row).attr, 0x1E);
    }
  }
  // A scroll moves row 2 into row 1, so the 'T' at (1,1) disappears. This holds only while no case
  // writes to row 1 itself.
  EXPECT_EQ(s.cell(1, 1).ch != 'T', c.scrolls);
}

// clang-format off
const WriteCase kWriteCases[] = {
    {"Bell", 5, 5, "\x07", 5, 5, {{5, 5, kSpace}}, false},
    {"BackspaceInColumn1", 1, 5, "\x08", 1, 5, {}, false},
    {"BackspaceDoesNotErase", 1, 5, "ab\x08", 2, 5, {{2, 5, 'b'}}, false},
    {"CarriageReturn", 30, 5, "\r", 1, 5, {}, false},
    {"LineFeedKeepsColumn", 30, 5, "\n", 30, 6, {}, false},
    {"LineFeedInRow25Scrolls", 30, 25, "\n", 30, 25, {}, true},
    {"GlyphsForControls", 1, 3, std::string("\x00\x01\x06\x09\x0b\x0c\x0e\x1b\x7f\xff", 10), 11, 3,
     {{1, 3, 0}, {2, 3, 1}, {3, 3, 6}, {4, 3, 9}, {5, 3, 11}, {6, 3, 12}, {7, 3, 14},
      {8, 3, 27}, {9, 3, 127}, {10, 3, 255}}, false},
    {"WrapAfterColumn80", 79, 3, "xyz", 2, 4, {{79, 3, 'x'}, {80, 3, 'y'}, {1, 4, 'z'}}, false},
    {"EightyCharsThenNewLineSkipsARow", 1, 3, std::string(80, 'a') + "\r\n", 1, 5,
     {{80, 3, 'a'}, {1, 4, kSpace}, {80, 4, kSpace}}, false},
    {"Column80OfRow25ScrollsAtOnce", 80, 25, "q", 1, 25, {{80, 24, 'q'}, {80, 25, kSpace}}, true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Screen, WritingRules, ::testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Screen, ScrollBlanksTheNewRowInTheCurrentAttribute) {
  Screen s;
  s.MoveCursor(5, 2);
  s.PutChar('m');
  s.MoveCursor(1, 25);
  s.set_attribute(0xC5);
  // In row 25 the line feed lifts the 'm' from row 2 to row 1, and the new bottom row must take
  // 0xC5, set after the 'm' was written.
  s.PutChar(kLineFeed);
  EXPECT_EQ(s.cell(5, 1).ch, 'm');
  for (int c = 1; c <= kColumns; ++c) EXPECT_EQ(s.cell(c, 25), (Cell{kSpace, 0xC5}));
}

TEST(Screen, ForegroundAndBackgroundMasks) {
  struct Case {
    Attribute start;
    bool foreground;
    std::uint8_t value;
    Attribute want;
  } cases[] = {
      {0x17, true, 140, 0x9C},                           // blinking 12 on blue
      {0x17, true, 20, 0x94},                            // blinking red
      {0x17, true, 16, 0x90},                            // blinking black, background kept
      {0x9C, true, 12, 0x1C},                            // blink off again
      {0x9C, true, 15, 0x1F},   {0x8E, false, 8, 0x8E},  // 8 gives black, foreground and blink kept
      {0x8E, false, 15, 0xFE},                           // 15 gives light grey
      {0x0E, false, 12, 0x4E},                           // 12 gives red
      {0x0E, false, 255, 0x7E},
  };
  for (const Case& c : cases) {
    Screen s;
    s.set_attribute(c.start);
    if (c.foreground) {
      // The low four bits pick the colour, and in these cases a value of 16 or more turns blink on
      // and a lower one turns it off. With 0x17, 140 is 128 + 12, which gives 0x80 + 0x10 + 0x0C =
      // 0x9C.
      s.SetForeground(c.value);
    } else {
      // Only the low three bits count, since the next attribute bit is blink: 12 is 8 + 4, so 0x0E
      // becomes 0x4E, while 15 on 0x8E keeps the blink and gives 0xFE.
      s.SetBackground(c.value);
    }
    EXPECT_EQ(int{s.attribute()}, int{c.want})
        << int{c.start} << " " << c.foreground << " " << int{c.value};
  }
}

TEST(Screen, MoveCursorOutOfRangeChangesNothing) {
  struct Case {
    int column, row;
  } bad[] = {{0, 5}, {81, 1}, {10, 26}, {0, 0}, {255, 255}, {10, 0}};
  for (const Case& c : bad) {
    Screen s;
    // Starting away from the edges tells a refused move from a clamped or half-done one: {10, 26}
    // must not even take column 10.
    s.MoveCursor(7, 9);
    s.MoveCursor(static_cast<std::uint8_t>(c.column), static_cast<std::uint8_t>(c.row));
    EXPECT_EQ(s.CursorColumn(), 7) << c.column << "," << c.row;
    EXPECT_EQ(s.CursorRow(), 9) << c.column << "," << c.row;
  }
  Screen s;
  s.MoveCursor(80, 25);
  EXPECT_EQ(s.CursorColumn(), 80);
  EXPECT_EQ(s.CursorRow(), 25);
}

TEST(Screen, ClearScreenWithBlinkBlanksEveryCellWithBlink) {
  Screen s;
  s.MoveCursor(40, 12);
  s.PutChar('x');
  s.SetForeground(kYellow + kBlinkingColourBase);
  // Coming second, this must leave the blink alone: 0x80 + 0x10 for blue + 0x0E for yellow is the
  // 0x9E expected below.
  s.SetBackground(kBlue);
  s.ClearScreen();
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kColumns; ++c)
      ASSERT_EQ(s.cell(c, r), (Cell{kSpace, 0x9E})) << c << "," << r;
  }
  EXPECT_EQ(s.CursorColumn(), 1);
  EXPECT_EQ(s.CursorRow(), 1);
}

TEST(Screen, ClearToLineEndStopsAtColumn80AndKeepsTheCursor) {
  Screen s;
  for (int r = 3; r <= 4; ++r) {
    s.MoveCursor(1, static_cast<std::uint8_t>(r));
    // 79 characters bring the cursor to column 80 without the wrap that an 80th would cause.
    for (int c = 0; c < 79; ++c) s.PutChar('z');
  }
  s.MoveCursor(70, 3);
  s.set_attribute(0x2F);
  s.ClearToLineEnd();
  EXPECT_EQ(s.cell(69, 3).ch, 'z');
  for (int c = 70; c <= kColumns; ++c) EXPECT_EQ(s.cell(c, 3), (Cell{kSpace, 0x2F}));
  // Row 4 was filled as well, so that a clear running on past column 80 would show here.
  EXPECT_EQ(s.cell(1, 4).ch, 'z');
  EXPECT_EQ(s.CursorColumn(), 70);
  EXPECT_EQ(s.CursorRow(), 3);
}

}  // namespace
}  // namespace console
