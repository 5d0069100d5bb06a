// The terminal's description in the terminfo database (ncurses' libtinfo):
// what the renderer's decision needs of the entry TERM names. Reading it
// writes nothing to the terminal, and a TERM without an entry, or a
// machine without the database, gives "no entry" rather than an error.
#pragma once

#include <string>

#include "console/render/render_options.h"

namespace console {

// The entry of term (empty: none is read), as far as the render options
// use it.
TerminalEntry ReadTerminalEntry(const std::string& term);
// The entry of the TERM of the environment.
TerminalEntry TerminalEntryOfEnvironment();

}  // namespace console
