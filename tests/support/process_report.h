// What a failing assertion about a child on a pseudo-terminal prints: the
// program's state (running, or its exit code), its screen as the emulator
// shows it with the cursor, and the last bytes it wrote, escaped.
#pragma once

#include <string>
#include <string_view>

#include "tests/support/pty_process.h"

namespace test_support {

std::string Report(PtyProcess& process);

// bytes with controls and bytes beyond ASCII as \xHH (ESC as \e).
std::string Escaped(std::string_view bytes);

}  // namespace test_support
