// Reads the terminfo entry of the TERM of its environment, as the programs
// do at their start, and tells what it found by its exit code alone (1
// found, 2 true colour, 4 bce, 8 at least 256 colours), so that a test can
// see that the reading writes nothing to the terminal.
#include "console/posix/terminal_description.h"

int main() {
  const console::TerminalEntry entry = console::TerminalEntryOfEnvironment();
  constexpr int k256Colours = 256;
  return (entry.found ? 1 : 0) | (entry.true_colour ? 2 : 0) | (entry.back_colour_erase ? 4 : 0) |
         (entry.colours >= k256Colours ? 8 : 0);
}
