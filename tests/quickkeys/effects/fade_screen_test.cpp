// What the terminal shows of a fade and of the cursor states: the bytes the
// console writes are fed to a terminal emulator (libvterm) and its cells
// are read back after every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/model/colour_table.h"
#include "console/platform/terminal.h"
#include "console/posix/clocks.h"
#include "console/posix/posix_signal_flags.h"
#include "console/render/render_options.h"
#include "quickkeys/effects/cursor.h"
#include "quickkeys/effects/palette.h"
#include "tests/doubles/fake_terminal.h"
#include "tests/doubles/recording_clock.h"
#include "tests/support/fade_level.h"
#include "tests/support/vterm_screen.h"

namespace quickkeys::effects {
namespace {

using test_support::Rgb;

enum class LinkKind { kBlockingWrite, kOutputQueue };

// Puts the fake terminal on a link of a given speed, on the recording
// clock. With a blocking write the write returns when the link has sent
// the bytes (the clock moves on by that time), as on a terminal whose
// buffer is full; with an output queue the write returns at once and the
// bytes wait in the device's queue, which the link empties as the clock
// goes on, as on a serial line. Infinitely fast when bytes_per_second is 0.
void ConnectLink(test_doubles::FakeTerminal& terminal, test_doubles::RecordingClock& clock,
                 LinkKind kind, int bytes_per_second) {
  if (bytes_per_second == 0) return;
  auto queue_empty_at = std::make_shared<std::chrono::microseconds>(0);
  terminal.on_write = [&clock, kind, bytes_per_second, queue_empty_at](std::string_view bytes) {
    const std::chrono::microseconds send_time(static_cast<long long>(bytes.size()) * 1'000'000 /
                                              bytes_per_second);
    if (kind == LinkKind::kBlockingWrite) {
      clock.Advance(send_time);
    } else {
      *queue_empty_at = std::max(*queue_empty_at, clock.Now()) + send_time;
    }
  };
  terminal.output_queued = [&clock, bytes_per_second, queue_empty_at]() -> std::size_t {
    if (clock.Now() >= *queue_empty_at) return 0;
    return static_cast<std::size_t>((*queue_empty_at - clock.Now()).count() * bytes_per_second /
                                    1'000'000) +
           1;
  };
}

// What was written to the terminal since the last call.
std::string Take(test_doubles::FakeTerminal& terminal) {
  std::string taken;
  taken.swap(terminal.written);
  return taken;
}

int Writes(const test_doubles::FakeTerminal& terminal) {
  return static_cast<int>(terminal.writes.size());
}

constexpr console::RenderOptions kTrueColour{true, true, console::ColourDepth::kTrueColour};

Rgb Expected(std::uint8_t text_colour, std::uint8_t level) {
  const console::Rgb6 saved =
      console::ColourTable::DefaultValue(console::ColourTable::RegisterOf(text_colour));
  const console::Rgb8 wide = console::ColourTable::Widen(test_support::AtFadeLevel(saved, level));
  return Rgb{wide.red, wide.green, wide.blue};
}

// A small menu-like screen: a title in blue on red, entries in blue and
// light blue on black, one blinking yellow character.
void DrawSmallMenu(console::Console& console) {
  console.SetBackground(0);
  console.ClearScreen();
  console.SetBackground(4);
  console.SetForeground(1);
  console.MoveCursor(1, 3);
  console.PutText("  Title bar  ");
  console.SetBackground(0);
  console.MoveCursor(32, 6);
  console.PutText("(");
  console.SetForeground(9);
  console.PutText("U");
  console.SetForeground(1);
  console.PutText(")ser Editor");
  console.SetForeground(30);  // blinking yellow (14)
  console.MoveCursor(1, 13);
  console.PutText("*");
  console.MoveCursor(1, 14);
}

class FadeScreenTest : public ::testing::Test {
 protected:
  FadeScreenTest() : console_(terminal_, kTrueColour, signal_flags_), palette_(console_, clock_) {
    console_.StartConsole();
  }

  void DrawScreen() {
    DrawSmallMenu(console_);
    screen_.Feed(Take(terminal_));
  }

  // A cell as the terminal shows it at level: its glyph in its colours, or
  // where the foreground has the background's colour at that level, a
  // cell that shows the background alone.
  void ExpectCell(int column, int row, const std::string& text, std::uint8_t foreground,
                  std::uint8_t background, std::uint8_t level) {
    SCOPED_TRACE(testing::Message() << "cell " << column << "," << row);
    const auto cell = screen_.Cell(column, row);
    EXPECT_EQ(cell.background, Expected(background, level))
        << test_support::ToString(cell.background);
    if (Expected(foreground, level) == Expected(background, level)) {
      EXPECT_TRUE(cell.text.empty() || cell.text == " " || cell.foreground == cell.background)
          << "'" << cell.text << "' " << test_support::ToString(cell.foreground);
      return;
    }
    EXPECT_EQ(cell.text, text);
    EXPECT_EQ(cell.foreground, Expected(foreground, level))
        << test_support::ToString(cell.foreground);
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
    if (screen_.cursor_visible()) {  // a hidden cursor is not seen
      EXPECT_EQ(screen_.CursorRow(), 14);
      EXPECT_EQ(screen_.CursorColumn(), 1);
    }
  }

  test_doubles::RecordingClock clock_;
  test_doubles::FakeTerminal terminal_;  // infinitely fast
  console::PosixSignalFlags signal_flags_;
  console::Console console_;
  Palette palette_;
  test_support::VtermScreen screen_;
};

// Each step is shown before its wait, in one write at most: the fade-out
// from the saved colours to black, the fade-in back to them.
TEST_F(FadeScreenTest, EveryStepShowsItsLevel) {
  DrawScreen();
  ExpectShown(63);
  int step = 0;
  int writes_before = Writes(terminal_);
  clock_.set_observer([&](std::uint16_t) {
    const int writes = Writes(terminal_) - writes_before;
    writes_before = Writes(terminal_);
    EXPECT_LE(writes, 1) << "step " << step;
    screen_.Feed(Take(terminal_));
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
  screen_.Feed(Take(terminal_));
  ExpectShown(63);
  // Hidden, as the launcher has it while it draws: its moves are not seen.
  HideCursor(console_);
  palette_.FadeOut(0);
  screen_.Feed(Take(terminal_));
  const int writes = Writes(terminal_);
  DrawScreen();
  EXPECT_EQ(Writes(terminal_), writes) << "drawn while black";
  ExpectShown(0);
  palette_.SetPaletteLevel(0);
  EXPECT_EQ(Writes(terminal_), writes) << "the fade-in's first step, black";
  palette_.FadeIn(0);
  screen_.Feed(Take(terminal_));
  ExpectShown(63);
}

TEST_F(FadeScreenTest, CursorHiddenAndShownAsUnderline) {
  screen_.Feed("\x1b[2 q");  // the terminal had a steady block
  DrawScreen();
  HideCursor(console_);
  screen_.Feed(Take(terminal_));
  EXPECT_FALSE(screen_.cursor_visible());
  ShowCursor(console_);
  screen_.Feed(Take(terminal_));
  EXPECT_TRUE(screen_.cursor_visible());
  EXPECT_EQ(screen_.cursor_shape(), test_support::CursorShape::kUnderline);
  // Hidden again and shown again: the underline once more, at the cursor.
  HideCursor(console_);
  ShowCursor(console_);
  screen_.Feed(Take(terminal_));
  EXPECT_TRUE(screen_.cursor_visible());
  EXPECT_EQ(screen_.cursor_shape(), test_support::CursorShape::kUnderline);
  EXPECT_EQ(screen_.CursorRow(), 14);
}

struct LinkCase {
  const char* name;
  LinkKind kind;
  int bytes_per_second;
};

void PrintTo(const LinkCase& link, std::ostream* os) { *os << link.name; }

// What one fade-in over a link sends: the number of writes, and the
// picture the terminal shows at its end.
struct FadeOverLink {
  int writes = 0;
  std::vector<std::uint16_t> waits;
  test_support::VtermScreen screen;
};

void FadeInOver(const LinkCase& link, FadeOverLink& result) {
  test_doubles::RecordingClock clock;
  test_doubles::FakeTerminal terminal;
  ConnectLink(terminal, clock, link.kind, link.bytes_per_second);
  console::PosixSignalFlags signal_flags;
  console::Console console(terminal, kTrueColour, signal_flags);
  console.StartConsole();
  Palette palette(console, clock);
  DrawSmallMenu(console);
  palette.FadeOut(20);
  result.screen.Feed(Take(terminal));
  const int writes = Writes(terminal);
  const std::size_t waits = clock.waits().size();
  palette.FadeIn(20);
  result.screen.Feed(Take(terminal));
  result.writes = Writes(terminal) - writes;
  result.waits.assign(clock.waits().begin() + static_cast<std::ptrdiff_t>(waits),
                      clock.waits().end());
}

class FadeOnASlowLink : public ::testing::TestWithParam<LinkCase> {};

// On a link that cannot keep up, the pictures that cannot be shown in time
// are left out: fewer writes than on a fast link, the same 64 waits of
// 20 ms, and the last step shown exactly.
TEST_P(FadeOnASlowLink, SkipsPicturesItCannotShowInTimeAndEndsExactly) {
  FadeOverLink fast;
  FadeInOver(LinkCase{"fast", LinkKind::kBlockingWrite, 0}, fast);
  FadeOverLink slow;
  FadeInOver(GetParam(), slow);
  EXPECT_GT(fast.writes, 40) << "on a fast link nearly every step is a picture of its own";
  EXPECT_LE(slow.writes, fast.writes / 2);
  EXPECT_GE(slow.writes, 2);
  EXPECT_EQ(slow.waits, std::vector<std::uint16_t>(64, 20));
  for (const FadeOverLink* run : {&fast, &slow}) {
    SCOPED_TRACE(run == &fast ? "fast link" : "slow link");
    const auto title = run->screen.Cell(3, 3);
    EXPECT_EQ(title.text, "T");
    EXPECT_EQ(title.foreground, Expected(1, 63));
    EXPECT_EQ(title.background, Expected(4, 63));
    const auto key = run->screen.Cell(33, 6);
    EXPECT_EQ(key.text, "U");
    EXPECT_EQ(key.foreground, Expected(9, 63));
    const auto star = run->screen.Cell(1, 13);
    EXPECT_EQ(star.foreground, Expected(14, 63));
    EXPECT_TRUE(star.blink);
    EXPECT_EQ(run->screen.RowText(6), std::string(31, ' ') + "(U)ser Editor");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Links, FadeOnASlowLink,
    ::testing::Values(LinkCase{"BlockingWriteAt2400Baud", LinkKind::kBlockingWrite, 240},
                      LinkCase{"SerialQueueAt2400Baud", LinkKind::kOutputQueue, 240}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quickkeys::effects
