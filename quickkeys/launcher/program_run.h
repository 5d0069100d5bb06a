// The whole run of quickkeys: the console started, the screen faded out,
// the menu, then the credits screen revealed by a fade-in, the cursor
// shown and exit code 0. A break ends it on the way with exit code 255.
#pragma once

#include "console/console.h"
#include "quickkeys/coded_text/coded_writer.h"
#include "quickkeys/effects/palette.h"
#include "quickkeys/launcher/main_menu.h"

namespace quickkeys::launcher {

// Returns the exit code (0 after Q); a break or a termination request
// unwinds through console::ProgramExit instead.
int RunQuickkeys(console::Console& console, effects::Palette& palette, MainMenu& menu,
                 coded_text::CodedWriter& writer);

}  // namespace quickkeys::launcher
