// The colour depth and the erase chosen from TERM, COLORTERM and the
// terminal's terminfo entry.
#include "console/render/render_options.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <string>

namespace console {
namespace {

// Entries as the terminfo database has them (tests/console/posix reads
// the real ones): the flags and colors that the decision looks at.
constexpr TerminalEntry kNoEntry{};
constexpr TerminalEntry kKitty{true, true, 256, false};        // xterm-kitty: Tc
constexpr TerminalEntry kAlacritty{true, false, 256, true};    // alacritty
constexpr TerminalEntry kDirect{true, true, 0x1000000, true};  // xterm-direct: RGB
constexpr TerminalEntry kXterm256{true, false, 256, true};     // xterm-256color
constexpr TerminalEntry kXterm{true, false, 8, true};          // xterm, putty, linux
constexpr TerminalEntry kScreen{true, false, 8, false};        // screen
constexpr TerminalEntry kScreen256{true, false, 256, false};   // screen-256color, tmux-256color
constexpr TerminalEntry kNoColour{true, false, kNoColours, false};  // vt100
constexpr TerminalEntry k88{true, false, 88, true};                 // xterm-88color
constexpr TerminalEntry kAnsi{true, false, 8, false};               // ansi, pcansi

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

// The Linux console draws through its palette in its 16 colours, whatever
// COLORTERM says; other terminals keep their depth.
TEST(RenderOptionsFromEnvironment, TheLinuxConsoleDrawsThroughItsPalette) {
  const struct {
    const char* term;
    bool linux_console;
    ColourDepth depth;
  } cases[] = {
      {"linux", true, ColourDepth::k16},
      {"linux-16color", true, ColourDepth::k16},
      {"xterm", false, ColourDepth::kTrueColour},
  };
  // The test's own values come back afterwards.
  struct Saved {
    const char* name;
    std::string value;
    bool set;
  } saved[] = {{"TERM", "", false}, {"COLORTERM", "", false}};
  for (Saved& v : saved) {
    const char* value = std::getenv(v.name);
    v.set = value != nullptr;
    if (v.set) v.value = value;
  }
  for (const auto& c : cases) {
    setenv("TERM", c.term, 1);
    setenv("COLORTERM", "truecolor", 1);
    const RenderOptions options = RenderOptionsFromEnvironment(true, kXterm);
    EXPECT_EQ(options.linux_console, c.linux_console) << c.term;
    EXPECT_EQ(options.depth, c.depth) << c.term;
  }
  for (const Saved& v : saved) {
    if (v.set) {
      setenv(v.name, v.value.c_str(), 1);
    } else {
      unsetenv(v.name);
    }
  }
}

}  // namespace
}  // namespace console
