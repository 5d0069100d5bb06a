// The colour depth chosen from TERM and COLORTERM.
#include "console/render/render_options.h"

#include <gtest/gtest.h>

namespace console {
namespace {

// Checks the order in which ChooseColourDepth decides. COLORTERM comes first, so truecolor gives
// true colour even with vt100 or an empty TERM; otherwise a TERM such as screen-256color gives 256
// colours, and the remaining names give 16.
TEST(ChooseColourDepth, FromTermAndColorterm) {
  const struct {
    const char* term;
    // Matched with regard to case: TRUECOLOR is not recognised, and TERM then decides.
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

}  // namespace
}  // namespace console
