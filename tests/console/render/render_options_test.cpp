// The colour depth and the erase chosen from TERM, COLORTERM and the
// terminal's terminfo entry.
#include "console/render/render_options.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <string>

#include "tests/support/terminal_entries.h"

namespace console {
namespace {

using namespace test_support;  // the terminfo entries

TEST(ChooseColourDepth, ColortermThenPcNamesThenTheEntryThenTheName) {
  const struct {
    const char* term;
    const char* colorterm;
    TerminalEntry entry;
    ColourDepth depth;
  } cases[] = {
      // COLORTERM first, whatever the entry says.
      {"xterm-256color", "truecolor", kXterm256, ColourDepth::kTrueColour},
      {"xterm", "24bit", kXterm, ColourDepth::kTrueColour},
      {"vt100", "truecolor", kNoColour, ColourDepth::kTrueColour},
      {"screen", "truecolor", kScreen, ColourDepth::kTrueColour},
      {"", "truecolor", kNoEntry, ColourDepth::kTrueColour},
      {"xterm-256color", "yes", kXterm256, ColourDepth::k256},  // only the two names count
      {"xterm-256color", "TRUECOLOR", kXterm256, ColourDepth::k256},
      // The entry: RGB or Tc, then colors.
      {"xterm-kitty", "", kKitty, ColourDepth::kTrueColour},
      {"xterm-direct", "", kDirect, ColourDepth::kTrueColour},
      {"alacritty", "", kAlacritty, ColourDepth::k256},
      {"xterm-256color", "", kXterm256, ColourDepth::k256},
      {"screen-256color", "", kScreen256, ColourDepth::k256},
      {"tmux-256color", "", kScreen256, ColourDepth::k256},
      {"xterm", "", kXterm, ColourDepth::k16},
      {"screen", "", kScreen, ColourDepth::k16},
      {"linux", "", kXterm, ColourDepth::k16},
      {"xterm-88color", "", k88, ColourDepth::k16},
      {"vt100", "", kNoColour, ColourDepth::k16},
      // The entry before the name: an entry named for 256 colours that has 8.
      {"odd-256color", "", kXterm, ColourDepth::k16},
      // No entry: by the name.
      {"xterm-kitty", "", kNoEntry, ColourDepth::k16},
      {"nosuch-256color", "", kNoEntry, ColourDepth::k256},
      {"nosuch", "", kNoEntry, ColourDepth::k16},
      {"", "", kNoEntry, ColourDepth::k16},
      // The PC/BBS terminals by their names, entry or not.
      {"ansi", "", kAnsi, ColourDepth::k16},
      {"pcansi", "", kAnsi, ColourDepth::k16},
      {"syncterm", "", kNoEntry, ColourDepth::k16},
      {"ansi-256", "", kAnsi, ColourDepth::k256},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseColourDepth(c.term, c.colorterm, c.entry), c.depth)
        << "TERM=" << c.term << " COLORTERM=" << c.colorterm << " entry found " << c.entry.found;
  }
}

TEST(ChooseBackColourErase, TheEntrysBceWhereThereIsOne) {
  const struct {
    const char* term;
    TerminalEntry entry;
    bool bce;
  } cases[] = {
      {"xterm-256color", kXterm256, true},
      {"xterm", kXterm, true},
      {"alacritty", kAlacritty, true},
      {"xterm-direct", kDirect, true},
      {"screen", kScreen, false},
      {"screen-256color", kScreen256, false},
      {"tmux-256color", kScreen256, false},
      {"xterm-kitty", kKitty, false},
      {"vt100", kNoColour, false},
      // Without an entry as before: an erase in the background in force.
      {"nosuch", kNoEntry, true},
      {"screen", kNoEntry, true},
      {"", kNoEntry, true},
      // The PC/BBS terminals erase in the current attribute, whatever
      // their entries say.
      {"ansi", kAnsi, true},
      {"pcansi", kAnsi, true},
      {"syncterm", kNoEntry, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseBackColourErase(c.term, c.entry), c.bce)
        << "TERM=" << c.term << " entry found " << c.entry.found;
  }
}

}  // namespace
}  // namespace console
