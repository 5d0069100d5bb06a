// The palette fade on the emulated colour table: its arithmetic, the order
// of its steps and waits (through a recording clock), what it saves.
#include "quickkeys/effects/palette.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "console/platform/terminal.h"
#include "console/posix/posix_signal_flags.h"
#include "console/render/render_options.h"
#include "tests/doubles/null_terminal.h"
#include "tests/doubles/recording_clock.h"
#include "tests/support/fade_level.h"

namespace quickkeys::effects {
namespace {

using console::Rgb6;

constexpr console::RenderOptions kPlain{false, false, console::ColourDepth::k16};

// The fixture joins a palette to a console and to a clock that records waits. Tests set colours
// through palette_, run fades, then read the registers back, either afterwards or from a clock
// observer while a fade is still running.
class PaletteTest : public ::testing::Test {
 protected:
  PaletteTest() : console_(terminal_, kPlain, signal_flags_), palette_(console_, clock_) {}

  // Reads through the console, not through the palette under test, so a snapshot does not depend
  // on ReadDacRegister.
  std::array<Rgb6, console::kColourRegisters> AllRegisters() {
    std::array<Rgb6, console::kColourRegisters> all;
    for (int i = 0; i < console::kColourRegisters; ++i) {
      all[static_cast<std::size_t>(i)] = console_.ReadColour(static_cast<std::uint8_t>(i));
    }
    return all;
  }

  Rgb6 Register(std::uint8_t index) {
    Rgb6 v;
    palette_.ReadDacRegister(index, v.red, v.green, v.blue);
    return v;
  }

  // Distinct values in every register, none of them the VGA default.
  void FillRegisters() {
    for (int i = 0; i < console::kColourRegisters; ++i) {
      // Red and blue add up to 63 in each register, so none is filled with black, and one that
      // reads black later was made so by a fade. Register 10, for instance, gets 10, 73 % 64 = 9
      // and 53.
      palette_.WriteDacRegister(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i % 64),
                                static_cast<std::uint8_t>((i * 7 + 3) % 64),
                                static_cast<std::uint8_t>(63 - i % 64));
    }
  }

  // Members are built in declaration order, so the terminal and signal flags must stay above
  // console_, and console_ and clock_ above palette_, whose constructors take them.
  test_doubles::NullTerminal terminal_;
  console::PosixSignalFlags signal_flags_;
  console::Console console_;
  test_doubles::RecordingClock clock_;
  Palette palette_;
};

TEST_F(PaletteTest, RegistersReadBackWhatWasWritten) {
  palette_.WriteDacRegister(5, 1, 2, 3);
  palette_.WriteDacRegister(200, 63, 0, 62);
  EXPECT_EQ(Register(5), (Rgb6{1, 2, 3}));
  EXPECT_EQ(Register(200), (Rgb6{63, 0, 62}));
  // A register holds 6 bits per component.
  palette_.WriteDacRegister(6, 64, 65, 255);
  // Values too large wrap to their low six bits instead of being clamped: 64 gives 0 and 65 gives
  // 1.
  EXPECT_EQ(Register(6), (Rgb6{0, 1, 63}));
}

// level * saved / 63, truncated, for each component.
TEST_F(PaletteTest, LevelArithmetic) {
  struct Case {
    std::uint8_t saved, level, shown;
  };
  // 42 at level 62 is 2604 / 63 = 41.3, shown as 41. The pairs 62 at level 1 and 1 at level 62
  // both come to 62 / 63, which rounding would turn into 1 but truncation makes 0.
  const Case cases[] = {
      {42, 62, 41}, {42, 32, 21}, {42, 1, 0},   {42, 63, 42}, {42, 0, 0}, {63, 1, 1},
      {62, 1, 0},   {63, 63, 63}, {63, 32, 32}, {1, 62, 0},   {1, 63, 1}, {0, 63, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "saved " << int{c.saved} << " level " << int{c.level});
    // The two registers use opposite components, so a value that leaks into a neighbouring
    // component or register shows up as a non-zero where 0 is expected.
    palette_.WriteDacRegister(9, c.saved, 0, c.saved);
    palette_.WriteDacRegister(10, 0, c.saved, 0);
    // SetPaletteLevel scales the saved colours, not those on show. This fade is here to save the
    // values just written; without it the level would apply to an earlier save.
    palette_.FadeOut(0);
    palette_.SetPaletteLevel(c.level);
    EXPECT_EQ(Register(9), (Rgb6{c.shown, 0, c.shown}));
    EXPECT_EQ(Register(10), (Rgb6{0, c.shown, 0}));
  }
}

// Each of the 64 levels is set before its wait: FadeOut 63 down to 0
// (the first step shows the saved colours unchanged), FadeIn 0 up to 63.
TEST_F(PaletteTest, StepsAndWaitsInOrder) {
  palette_.WriteDacRegister(1, 42, 63, 21);
  std::vector<Rgb6> at_wait;
  // Sampling inside the wait catches what each step leaves on show, so a level set after its wait
  // would appear one entry late.
  clock_.set_observer([&](std::uint16_t) { at_wait.push_back(Register(1)); });

  palette_.FadeOut(20);
  palette_.FadeIn(20);

  // These two checks are fatal because the loop below indexes at_wait up to 127.
  ASSERT_EQ(clock_.waits(), std::vector<std::uint16_t>(128, 20));
  ASSERT_EQ(at_wait.size(), 128u);
  for (int step = 0; step < 64; ++step) {
    const auto out_level = static_cast<std::uint8_t>(63 - step);
    const auto in_level = static_cast<std::uint8_t>(step);
    SCOPED_TRACE(testing::Message() << "step " << step);
    EXPECT_EQ(at_wait[static_cast<std::size_t>(step)],
              test_support::AtFadeLevel(Rgb6{42, 63, 21}, out_level));
    EXPECT_EQ(at_wait[static_cast<std::size_t>(64 + step)],
              test_support::AtFadeLevel(Rgb6{42, 63, 21}, in_level));
  }
  // The ends are also checked against literal colours, independent of the AtFadeLevel helper.
  // Black is held for two waits, the last of FadeOut and the first of FadeIn.
  EXPECT_EQ(at_wait[0], (Rgb6{42, 63, 21}));
  EXPECT_EQ(at_wait[63], (Rgb6{0, 0, 0}));
  EXPECT_EQ(at_wait[64], (Rgb6{0, 0, 0}));
  EXPECT_EQ(at_wait[127], (Rgb6{42, 63, 21}));
}

TEST_F(PaletteTest, FadeOutThenFadeInRestoresEveryRegister) {
  FillRegisters();
  const auto before = AllRegisters();
  palette_.FadeOut(20);
  const auto black = AllRegisters();
  for (int i = 0; i < console::kColourRegisters; ++i) {
    SCOPED_TRACE(i);
    const auto& v = black[static_cast<std::size_t>(i)];
    // 0-63 are black; the registers above are never touched.
    EXPECT_EQ(v, i < kFadeRegisters ? Rgb6{} : before[static_cast<std::size_t>(i)]);
  }
  palette_.FadeIn(20);
  EXPECT_EQ(AllRegisters(), before);
  // FadeIn leaves the saved colours as they were.
  for (int i = 0; i < kFadeRegisters; ++i) {
    EXPECT_EQ(palette_.saved()[static_cast<std::size_t>(i)], before[static_cast<std::size_t>(i)]);
  }
}

TEST_F(PaletteTest, FadeInBeforeAnyFadeOutStaysBlack) {
  FillRegisters();
  const auto before = AllRegisters();
  // A failed ASSERT leaves only the lambda, before the increment, so the count of 64 proves both
  // that the observer ran and that each step passed.
  int checked_steps = 0;
  clock_.set_observer([&](std::uint16_t) {
    for (int i = 0; i < kFadeRegisters; ++i) {
      ASSERT_EQ(Register(static_cast<std::uint8_t>(i)), Rgb6{}) << "register " << i;
    }
    ++checked_steps;
  });
  palette_.FadeIn(20);
  EXPECT_EQ(checked_steps, 64);
  for (int i = kFadeRegisters; i < console::kColourRegisters; ++i) {
    EXPECT_EQ(Register(static_cast<std::uint8_t>(i)), before[static_cast<std::size_t>(i)]);
  }
}

TEST_F(PaletteTest, SecondFadeOutSavesBlack) {
  FillRegisters();
  palette_.FadeOut(20);
  // This fade saves the registers the first one left black, overwriting the original colours, so
  // the FadeIn below has nothing to bring back.
  palette_.FadeOut(20);
  for (const Rgb6& v : palette_.saved()) EXPECT_EQ(v, Rgb6{});
  palette_.FadeIn(20);
  for (int i = 0; i < kFadeRegisters; ++i)
    EXPECT_EQ(Register(static_cast<std::uint8_t>(i)), Rgb6{});
}

TEST_F(PaletteTest, ZeroStepTimeStillRunsAllSteps) {
  FillRegisters();
  const auto before = AllRegisters();
  int steps = 0;
  clock_.set_observer([&](std::uint16_t) { ++steps; });
  palette_.FadeOut(0);
  palette_.FadeIn(0);
  EXPECT_EQ(steps, 128);
  // A step time of 0 is still passed to the clock at each step, not skipped.
  EXPECT_EQ(clock_.waits(), std::vector<std::uint16_t>(128, 0));
  EXPECT_EQ(AllRegisters(), before);
}

TEST_F(PaletteTest, SavedPaletteStartsBlack) {
  for (const Rgb6& v : palette_.saved()) EXPECT_EQ(v, Rgb6{});
  // Even full level gives black here, as 63 * 0 / 63 is 0: the level is taken from the saved
  // palette, whatever the register held before.
  palette_.SetPaletteLevel(kFullLevel);
  EXPECT_EQ(Register(7), Rgb6{});
}

// A fade acts on the colour table only: cells, attribute and cursor stay.
TEST_F(PaletteTest, FadeLeavesTheConsoleAlone) {
  console_.StartConsole();
  console_.SetForeground(14);
  console_.PutText(console::ShortString("menu"));
  // A copy, so later changes to the console's screen cannot alter what the fade is compared with.
  const auto screen_before = console_.screen();
  palette_.FadeOut(0);
  palette_.FadeIn(0);
  EXPECT_EQ(console_.attribute(), screen_before.attribute());
  EXPECT_EQ(console_.CursorColumn(), 5);
  // Columns 1 to 4 hold the text and column 5 is the cell under the cursor.
  for (int column = 1; column <= 5; ++column) {
    EXPECT_EQ(console_.screen().cell(column, 1), screen_before.cell(column, 1));
  }
}

}  // namespace
}  // namespace quickkeys::effects
