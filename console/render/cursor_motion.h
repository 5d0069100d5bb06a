// Where the terminal's cursor stands, as far as the renderer knows it, and
// the shortest sequence that takes it to a cell of the screen.
#pragma once

#include <string>

namespace console {

struct TerminalCursor {
  bool known = false;  // false: it may stand anywhere
  int column = 1;
  int row = 1;
  // It wrote into the terminal's last column and the next glyph would
  // wrap first.
  bool pending_wrap = false;
  friend bool operator==(const TerminalCursor&, const TerminalCursor&) = default;
};

// The shortest of the absolute and relative moves from the cursor to
// column/row (1-based); empty when it stands there already.
std::string CheapestMove(const TerminalCursor& from, int column, int row);

// True when the cursor stands on column/row and no wrap is pending.
inline bool StandsAt(const TerminalCursor& cursor, int column, int row) {
  return cursor.known && !cursor.pending_wrap && cursor.column == column && cursor.row == row;
}

}  // namespace console
