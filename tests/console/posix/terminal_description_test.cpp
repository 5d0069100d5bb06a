// The terminal's terminfo entry as the real library reads it from the
// machine's database (Debian's ncurses-base, ncurses-term and
// kitty-terminfo), and what a TERM without an entry gives.
#include "console/posix/terminal_description.h"

#include <gtest/gtest.h>

namespace console {
namespace {

TEST(ReadTerminalEntry, RealEntries) {
  const struct {
    const char* term;
    bool true_colour;
    int colours;
    bool bce;
  } cases[] = {
      {"xterm-kitty", true, 256, false},                                              // Tc
      {"alacritty", false, 256, true},      {"xterm-direct", true, 0x1000000, true},  // RGB
      {"xterm-256color", false, 256, true}, {"xterm", false, 8, true},
      {"screen", false, 8, false},          {"screen-256color", false, 256, false},
      {"tmux-256color", false, 256, false}, {"linux", false, 8, true},
      {"vt100", false, kNoColours, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    const TerminalEntry entry = ReadTerminalEntry(c.term);
    EXPECT_TRUE(entry.found);
    EXPECT_EQ(entry.true_colour, c.true_colour);
    EXPECT_EQ(entry.colours, c.colours);
    EXPECT_EQ(entry.back_colour_erase, c.bce);
  }
}

TEST(ReadTerminalEntry, NoEntryIsNoError) {
  for (const char* term : {"", "no-such-terminal", "../xterm", "unknown"}) {
    SCOPED_TRACE(term);
    const TerminalEntry entry = ReadTerminalEntry(term);
    EXPECT_FALSE(entry.found);
    EXPECT_FALSE(entry.true_colour);
    EXPECT_EQ(entry.colours, kNoColours);
  }
  // An entry read after a missing one is read in full.
  EXPECT_TRUE(ReadTerminalEntry("xterm-kitty").true_colour);
}

}  // namespace
}  // namespace console
