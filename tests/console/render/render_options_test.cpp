// The colour depth chosen from TERM and COLORTERM.
#include "console/render/render_options.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <string>

namespace console {
namespace {

TEST(ChooseColourDepth, FromTermAndColorterm) {
  const struct {
    const char* term;
    const char* colorterm;
    ColourDepth depth;
  } cases[] = {
      {"xterm-256color", "truecolor", ColourDepth::kTrueColour},
      {"xterm", "24bit", ColourDepth::kTrueColour},
      {"vt100", "truecolor", ColourDepth::kTrueColour},
      {"", "truecolor", ColourDepth::kTrueColour},
      {"xterm-256color", "", ColourDepth::k256},
      {"screen-256color", "", ColourDepth::k256},
      {"xterm-256color", "yes", ColourDepth::k256},  // only the two names mean true colour
      {"xterm-256color", "TRUECOLOR", ColourDepth::k256},
      {"xterm", "", ColourDepth::k16},
      {"linux", "", ColourDepth::k16},
      {"ansi", "", ColourDepth::k16},
      {"", "", ColourDepth::k16},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseColourDepth(c.term, c.colorterm), c.depth)
        << "TERM=" << c.term << " COLORTERM=" << c.colorterm;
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
    const RenderOptions options = RenderOptionsFromEnvironment(true);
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
