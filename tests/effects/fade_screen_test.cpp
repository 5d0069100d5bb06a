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
class CapturingTerminal final : public console::Display {
 public:
  bool IsTerminal() const override { return true; }
  void Write(std::string_view bytes) override {
    written_.append(bytes);
    ++writes_;
  }
  console::TerminalSize Size() const override { return {80, 25}; }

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

  void ExpectShown(std::uint8_t level) {
    SCOPED_TRACE(testing::Message() << "level " << int{level});
    const auto title = screen_.Cell(3, 3);
    EXPECT_EQ(title.text, "T");
    EXPECT_EQ(title.foreground, Expected(1, level)) << test_support::ToString(title.foreground);
    EXPECT_EQ(title.background, Expected(4, level)) << test_support::ToString(title.background);
    const auto key = screen_.Cell(33, 6);
    EXPECT_EQ(key.text, "U");
    EXPECT_EQ(key.foreground, Expected(9, level));
    EXPECT_EQ(key.background, Expected(0, level));
    const auto star = screen_.Cell(1, 13);
    EXPECT_EQ(star.foreground, Expected(14, level));
    EXPECT_TRUE(star.blink);
    // The cells themselves stay.
    EXPECT_EQ(screen_.RowText(6), std::string(31, ' ') + "(U)ser Editor");
    EXPECT_EQ(screen_.CursorRow(), 14);
    EXPECT_EQ(screen_.CursorColumn(), 1);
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
// the whole menu between a fade-out and a fade-in).
TEST_F(FadeScreenTest, DrawnWhileBlackComesInWithTheFade) {
  palette_.FadeOut(0);
  DrawScreen();
  ExpectShown(0);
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
