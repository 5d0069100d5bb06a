// What the terminal shows of a fade and of the cursor states: the bytes the
// console writes are fed to a terminal emulator (libvterm) and its cells
// are read back after every step.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console/colour_table.h"
#include "console/console.h"
#include "console/delay.h"
#include "console/render_options.h"
#include "console/terminal.h"
#include "quickkeys/effects/cursor.h"
#include "quickkeys/effects/palette.h"
#include "tests/support/vterm_screen.h"

namespace effects {
namespace {

using test_support::Rgb;

// A terminal of 80 x 25 that keeps what is written to it, write by write.
class CapturingTerminal final : public console::Terminal {
 public:
  bool IsTerminal() const override { return true; }
  void Write(std::string_view bytes) override {
    written_.append(bytes);
    ++writes_;
  }
  console::TerminalSize Size() const override { return {80, 25}; }
  int ReadByte(int) override { return console::kReadEndOfInput; }
  void DiscardInput() override {}
  bool StandardOutputIsConsole() const override { return true; }
  void WriteStandardOutput(std::string_view bytes) override { Write(bytes); }

  // What was written since the last call.
  std::string Take() {
    std::string taken;
    taken.swap(written_);
    return taken;
  }
  int writes() const { return writes_; }

 private:
  std::string written_;
  int writes_ = 0;
};

constexpr console::RenderOptions kTrueColour{true, true, console::ColourDepth::kTrueColour};

Rgb Expected(std::uint8_t text_colour, std::uint8_t level) {
  const console::Rgb6 saved =
      console::ColourTable::DefaultValue(console::ColourTable::RegisterOf(text_colour));
  auto scale = [level](std::uint8_t v) { return static_cast<std::uint8_t>(level * v / 63); };
  const console::Rgb8 wide =
      console::ColourTable::Widen(console::Rgb6{scale(saved.red), scale(saved.green), scale(saved.blue)});
  return Rgb{wide.red, wide.green, wide.blue};
}

class FadeScreenTest : public ::testing::Test {
 protected:
  FadeScreenTest() : console_(terminal_, kTrueColour), palette_(console_, clock_) {
    console_.StartConsole();
  }

  // A small menu-like screen: a title in blue on red, entries in blue and
  // light blue on black, one blinking yellow character.
  void DrawScreen() {
    console_.SetBackground(0);
    console_.ClearScreen();
    console_.SetBackground(4);
    console_.SetForeground(1);
    console_.MoveCursor(1, 3);
    console_.PutText("  Title bar  ");
    console_.SetBackground(0);
    console_.MoveCursor(32, 6);
    console_.PutText("(");
    console_.SetForeground(9);
    console_.PutText("U");
    console_.SetForeground(1);
    console_.PutText(")ser Editor");
    console_.SetForeground(30);  // blinking yellow (14)
    console_.MoveCursor(1, 13);
    console_.PutText("*");
    console_.MoveCursor(1, 14);
    screen_.Feed(terminal_.Take());
  }

  // A cell as the terminal shows it at level: its glyph in its colours, or
  // where the foreground has the background's colour at that level, a
  // cell that shows the background alone.
  void ExpectCell(int column, int row, const std::string& text, std::uint8_t foreground,
                  std::uint8_t background, std::uint8_t level) {
    SCOPED_TRACE(testing::Message() << "cell " << column << "," << row);
    const auto cell = screen_.Cell(column, row);
    EXPECT_EQ(cell.background, Expected(background, level)) << test_support::ToString(cell.background);
    if (Expected(foreground, level) == Expected(background, level)) {
      EXPECT_TRUE(cell.text.empty() || cell.text == " " || cell.foreground == cell.background)
          << "'" << cell.text << "' " << test_support::ToString(cell.foreground);
      return;
    }
    EXPECT_EQ(cell.text, text);
    EXPECT_EQ(cell.foreground, Expected(foreground, level)) << test_support::ToString(cell.foreground);
  }

  void ExpectShown(std::uint8_t level) {
    SCOPED_TRACE(testing::Message() << "level " << int{level});
    ExpectCell(3, 3, "T", 1, 4, level);
    ExpectCell(33, 6, "U", 9, 0, level);
    ExpectCell(1, 13, "*", 14, 0, level);
    if (Expected(14, level) != Expected(0, level)) {
      EXPECT_TRUE(screen_.Cell(1, 13).blink);
    }
    // The cells themselves stay, as far as their colours let them be seen.
    if (Expected(1, level) != Expected(0, level)) {
      EXPECT_EQ(screen_.RowText(6), std::string(31, ' ') + "(U)ser Editor");
    }
    if (screen_.CursorVisible()) {  // a hidden cursor is not seen
      EXPECT_EQ(screen_.CursorRow(), 14);
      EXPECT_EQ(screen_.CursorColumn(), 1);
    }
  }

  CapturingTerminal terminal_;
  console::Console console_;
  console::RecordingClock clock_;
  Palette palette_;
  test_support::VtermScreen screen_;
};

// Each step is shown before its wait, in one write at most: the fade-out
// from the saved colours to black, the fade-in back to them.
TEST_F(FadeScreenTest, EveryStepShowsItsLevel) {
  DrawScreen();
  ExpectShown(63);
  int step = 0;
  int writes_before = terminal_.writes();
  clock_.set_observer([&](std::uint16_t) {
    const int writes = terminal_.writes() - writes_before;
    writes_before = terminal_.writes();
    EXPECT_LE(writes, 1) << "step " << step;
    screen_.Feed(terminal_.Take());
    const auto level = static_cast<std::uint8_t>(step < 64 ? 63 - step : step - 64);
    ExpectShown(level);
    // The fade-out's first step shows the saved colours again: nothing to send.
    if (step == 0) {
      EXPECT_EQ(writes, 0);
    }
    ++step;
  });
  palette_.FadeOut(20);
  palette_.FadeIn(20);
  EXPECT_EQ(step, 128);
}

// Drawing while black shows nothing until the fade-in (the launcher draws
// the whole menu between a fade-out and a fade-in). Once the terminal
// shows the black screen, clearing and drawing it anew changes nothing
// that can be seen: not a byte is written until the fade-in's first
// visible step.
TEST_F(FadeScreenTest, DrawnWhileBlackComesInWithTheFade) {
  palette_.FadeOut(0);
  DrawScreen();
  ExpectShown(0);
  palette_.FadeIn(0);
  screen_.Feed(terminal_.Take());
  ExpectShown(63);
  // Hidden, as the launcher has it while it draws: its moves are not seen.
  HideCursor(console_);
  palette_.FadeOut(0);
  screen_.Feed(terminal_.Take());
  const int writes = terminal_.writes();
  DrawScreen();
  EXPECT_EQ(terminal_.writes(), writes) << "drawn while black";
  ExpectShown(0);
  palette_.SetPaletteLevel(0);
  EXPECT_EQ(terminal_.writes(), writes) << "the fade-in's first step, black";
  palette_.FadeIn(0);
  screen_.Feed(terminal_.Take());
  ExpectShown(63);
}

TEST_F(FadeScreenTest, CursorHiddenAndShownAsUnderline) {
  screen_.Feed("\x1b[2 q");  // the terminal had a steady block
  DrawScreen();
  HideCursor(console_);
  screen_.Feed(terminal_.Take());
  EXPECT_FALSE(screen_.CursorVisible());
  ShowCursor(console_);
  screen_.Feed(terminal_.Take());
  EXPECT_TRUE(screen_.CursorVisible());
  EXPECT_EQ(screen_.Shape(), test_support::CursorShape::kUnderline);
  // Hidden again and shown again: the underline once more, at the cursor.
  HideCursor(console_);
  ShowCursor(console_);
  screen_.Feed(terminal_.Take());
  EXPECT_TRUE(screen_.CursorVisible());
  EXPECT_EQ(screen_.Shape(), test_support::CursorShape::kUnderline);
  EXPECT_EQ(screen_.CursorRow(), 14);
}

}  // namespace
}  // namespace effects
