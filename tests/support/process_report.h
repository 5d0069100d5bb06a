// What a failing assertion about a child on a pseudo-terminal prints
// (PtyProcess::Describe: the program's state, its screen with the cursor,
// the last bytes it wrote), and bytes written out readably.
#pragma once

#include <string>
#include <string_view>

#include "tests/support/pty_process.h"

namespace test_support {

std::string Report(PtyProcess& process);

// bytes with controls, backslashes and bytes beyond ASCII as \xHH.
std::string Escaped(std::string_view bytes);

}  // namespace test_support
