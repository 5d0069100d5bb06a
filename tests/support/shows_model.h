// The check that a terminal shows what the screen model holds: every
// visible cell's glyph, colours and blink as far as they can be seen, and
// the cursor where the model has it (when it is shown).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "console/model/screen.h"
#include "console/platform/terminal.h"
#include "tests/support/vterm_screen.h"

namespace test_support {

// The colour text colour 0-15 must show as.
using ExpectedColour = std::function<Rgb(std::uint8_t text_colour)>;

// The visible part is the top-left corner of the terminal of size. A
// blank cell (space, 0 or 0xFF) and a glyph whose colours show the same
// show their background alone, whatever their foreground and blink.
// Reports the first few faults.
::testing::AssertionResult ShowsModel(const console::Screen& model, const VtermScreen& terminal,
                                      console::TerminalSize size, const ExpectedColour& expected);

}  // namespace test_support
