// Whole 80x25 screens as text, for golden screens: one format for the
// screen model and for what a terminal shows (libvterm). A golden file
// holds three grids, each of 25 rows between bars and opened by its name:
//
//   text         the characters, as code page 437's glyphs in UTF-8
//   foreground   one hexadecimal digit per cell, the PC colour 0-F
//   background   the same for the backgrounds
//
// A '.' in a colour grid leaves that cell's colour unchecked (a blank's
// foreground, which nothing shows, or one left by whatever came before).
// Lines starting with '#' are comments.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/model/screen.h"
#include "tests/support/vterm_screen.h"

namespace test_support {

struct GoldenCell {
  std::string glyph;    // UTF-8, one character
  int foreground = -1;  // -1: unchecked
  int background = -1;
};

class GoldenScreen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  // A malformed text (a grid missing, a row of the wrong width, a colour
  // that is no digit) throws std::runtime_error.
  static GoldenScreen Parse(std::string_view text);
  static GoldenScreen Load(const std::string& path);

  // Rows and columns are 1-based.
  const GoldenCell& cell(int column, int row) const;

 private:
  std::vector<GoldenCell> cells_ = std::vector<GoldenCell>(kColumns * kRows);
};

// The screen model in the golden format, every colour given: for the
// failure messages, and to start a new golden file from.
std::string GoldenText(const console::Screen& screen);

// The model holds the golden screen: every glyph, and every colour given.
::testing::AssertionResult ModelShows(const console::Screen& screen, const GoldenScreen& golden);
// The terminal shows the golden screen at full brightness of the VGA
// colours: every glyph, every background given, and every foreground
// given of a cell that is no blank (a blank's foreground is never sent).
::testing::AssertionResult TerminalShows(const VtermScreen& screen, const GoldenScreen& golden);
// The same with the colours as shown(PC colour) gives them (those of a
// 256-colour terminal, for instance).
using ShownColourOf = std::function<Rgb(int pc_colour)>;
::testing::AssertionResult TerminalShows(const VtermScreen& screen, const GoldenScreen& golden,
                                         const ShownColourOf& shown);

}  // namespace test_support
