// The Linux console: bright foregrounds by bold as its kernel reads SGR,
// and the colour table shown through the console's palette (ESC ] P),
// with the cells drawn once in their colour numbers. Checked as exact
// bytes and through libvterm with the console's own escapes read as the
// kernel reads them (LinuxConsoleFeed).
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "console/render/colour_encoding.h"
#include "console/render/terminal_renderer.h"
#include "tests/console/render/renderer_fixture.h"
#include "tests/support/fade_level.h"

namespace console::testing {
namespace {

RenderOptions LinuxConsole() {
  RenderOptions o = Options(ColourDepth::k16);
  o.linux_console = true;
  return o;
}

// Nothing but palette entries.
bool OnlyPaletteEntries(const std::string& bytes) {
  static const std::regex entries("(\x1b\\]P[0-9a-f]{7})*");
  return std::regex_match(bytes, entries);
}

std::size_t Entries(const std::string& bytes) {
  std::size_t n = 0;
  for (std::size_t at = bytes.find("\x1b]P"); at != std::string::npos;
       at = bytes.find("\x1b]P", at + 1)) {
    ++n;
  }
  return n;
}

void SetLevel(ColourTable& colours, int level) {
  for (int r = 0; r < 64; ++r) {
    const auto i = static_cast<std::uint8_t>(r);
    colours.Write(i, test_support::AtFadeLevel(ColourTable::DefaultValue(i), level));
  }
}

TEST(AppendPenChange, BrightForegroundsByBold) {
  struct Case {
    const char* name;
    Pen from;
    Pen to;
    const char* ansi;   // what every other terminal is sent
    const char* linux;  // on the Linux console
  };
  // PC colours: 14 yellow is ANSI bright 3, 4 red ANSI 1, 1 blue ANSI 4.
  const Case cases[] = {
      {"bright to normal", {14, 1, false}, {4, 1, false}, "\x1b[31m", "\x1b[22;31m"},
      {"normal to bright", {4, 1, false}, {14, 1, false}, "\x1b[93m", "\x1b[93m"},
      {"bright to bright", {14, 1, false}, {12, 1, false}, "\x1b[91m", "\x1b[91m"},
      {"normal to normal", {4, 1, false}, {7, 1, false}, "\x1b[37m", "\x1b[37m"},
      {"background alone", {14, 1, false}, {14, 2, false}, "\x1b[42m", "\x1b[42m"},
      // Everything off is shorter where the background and blink change too.
      {"bright to normal, blink on",
       {14, 1, false},
       {4, 2, true},
       "\x1b[31;42;5m",
       "\x1b[0;31;42;5m"},
      {"bright to normal, blink off",
       {14, 1, true},
       {4, 2, false},
       "\x1b[31;42;25m",
       "\x1b[0;31;42m"},
      {"blink off alone", {14, 1, true}, {14, 1, false}, "\x1b[25m", "\x1b[25m"},
  };
  for (const Case& c : cases) {
    std::string ansi;
    std::string linux_console;
    AppendPenChange(&c.from, c.to, ColourDepth::k16, BrightForeground::kAnsi, ansi);
    AppendPenChange(&c.from, c.to, ColourDepth::k16, BrightForeground::kBold, linux_console);
    EXPECT_EQ(ansi, c.ansi) << c.name;
    EXPECT_EQ(linux_console, c.linux) << c.name;
  }
  std::string unknown;
  AppendPenChange(nullptr, Pen{14, 1, true}, ColourDepth::k16, BrightForeground::kBold, unknown);
  EXPECT_EQ(unknown, "\x1b[0;93;44;5m");
}

// The menu's pattern: a bright hot key, then normal text in the same row,
// and the next row normal again. Every cell shows its colour as the
// kernel reads the bytes.
TEST(LinuxConsole, NormalColoursAfterBrightOnesEndBold) {
  RendererFixture f(LinuxConsole());
  f.screen.ClearScreen();
  f.screen.MoveCursor(5, 3);
  f.screen.set_attribute(MakeAttribute(kWhite, kBlack));
  f.Put("(");
  f.screen.set_attribute(MakeAttribute(kYellow, kBlack));
  f.Put("U");
  f.screen.set_attribute(MakeAttribute(kWhite, kBlack));
  f.Put(")");
  f.screen.set_attribute(MakeAttribute(kBlue, kBlack));
  f.Put("ser Editor");
  f.screen.MoveCursor(5, 4);
  f.screen.set_attribute(MakeAttribute(kLightGrey, kBlack));
  f.Put("next");
  const std::string out = f.Render();
  EXPECT_NE(out.find("\x1b[22;34mser Editor"), std::string::npos) << out;
  EXPECT_EQ(f.terminal.Cell(9, 3).foreground, f.Expected(kBlue));
  EXPECT_EQ(f.terminal.Cell(5, 4).foreground, f.Expected(kLightGrey));
  f.ExpectShowsModel();
}

// A fade on the Linux console is the palette itself: the cells are drawn
// once, and each step sends only the entries that changed (16 at most),
// the console then showing exactly the emulated colour table. The first
// render with the default table touches no entry; the first step that
// changes the table sends all 16, the console's palette not being known.
TEST(LinuxConsole, FadeStepsSendOnlyThePaletteEntriesThatChanged) {
  RendererFixture f(LinuxConsole());
  f.screen.set_attribute(MakeAttribute(kLightGrey, kBlue));
  f.screen.ClearScreen();
  for (int row = 1; row < kRows; ++row) {
    f.screen.MoveCursor(1, static_cast<std::uint8_t>(row));
    for (int column = 1; column <= kColumns; ++column) {
      f.screen.set_attribute(MakeAttribute(static_cast<std::uint8_t>((row + column) % 16),
                                           static_cast<std::uint8_t>(row % 8)));
      f.Put("x");
    }
  }
  const std::string first = f.Render();
  EXPECT_EQ(first.find("\x1b]"), std::string::npos);
  f.ExpectShowsModel();
  std::size_t largest = 0;
  for (int step = 1; step < 128; ++step) {
    const int level = step < 64 ? 63 - step : step - 64;
    SCOPED_TRACE("level " + std::to_string(level));
    SetLevel(f.colours, level);
    const std::string out = f.Render();
    EXPECT_TRUE(OnlyPaletteEntries(out)) << out;
    if (step == 1) {
      EXPECT_EQ(Entries(out), 16u);
    }
    EXPECT_LE(Entries(out), 16u);
    largest = std::max(largest, out.size());
    f.ExpectShowsModel();
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_LE(largest, 170u);
  EXPECT_EQ(f.console_feed->palette(), test_support::kVgaColoursAnsiOrder);
}

// The entries in the console's order (ANSI: 1 red, 4 blue), each
// component the 6-bit register widened as the table widens it; after an
// invalidation (a child ran, its restore reset the palette) every entry
// is sent again; the restore resets the palette once an entry was set.
TEST(LinuxConsole, ExactPaletteEntriesAndTheirReset) {
  RendererFixture f(LinuxConsole());
  f.screen.ClearScreen();
  f.Put("a");
  f.Render();
  EXPECT_EQ(f.renderer.RestoreSequence(), "\x1b[0m");
  f.colours.Write(ColourTable::RegisterOf(kBlue), Rgb6{63, 0, 0});
  f.colours.Write(ColourTable::RegisterOf(kBrown), Rgb6{1, 2, 3});
  EXPECT_EQ(f.Render(),
            "\x1b]P0000000\x1b]P1aa0000\x1b]P200aa00\x1b]P304080c\x1b]P4ff0000"
            "\x1b]P5aa00aa\x1b]P600aaaa\x1b]P7aaaaaa\x1b]P8555555\x1b]P9ff5555"
            "\x1b]Pa55ff55\x1b]Pbffff55\x1b]Pc5555ff\x1b]Pdff55ff\x1b]Pe55ffff"
            "\x1b]Pfffffff");
  f.colours.Write(ColourTable::RegisterOf(kWhite), Rgb6{0, 21, 42});
  f.colours.Write(6, Rgb6{63, 63, 63});  // no text colour is shown through register 6
  EXPECT_EQ(f.Render(), "\x1b]Pf0055aa");
  EXPECT_EQ(f.renderer.RestoreSequence(), "\x1b[0m\x1b]R");
  f.renderer.Invalidate();
  const std::string again = f.Render();
  EXPECT_EQ(Entries(again.substr(0, again.find("\x1b[r"))), 16u) << again;
  f.ExpectShowsModel();
}

// Other terminals are never sent a palette entry nor its reset.
TEST(LinuxConsole, OtherTerminalsKeepTheirPalette) {
  for (const ColourDepth depth : {ColourDepth::kTrueColour, ColourDepth::k256, ColourDepth::k16}) {
    RendererFixture f(Options(depth));
    f.screen.ClearScreen();
    f.Put("a");
    f.Render();
    SetLevel(f.colours, 30);
    EXPECT_EQ(f.Render().find("\x1b]"), std::string::npos);
    EXPECT_EQ(f.renderer.RestoreSequence(), "\x1b[0m");
  }
}

}  // namespace
}  // namespace console::testing
