// The screen model: 80 x 25 cells of character and attribute, the current
// attribute, the cursor and the console's writing rules. It does no I/O.
// Every change is also noted in a journal of events; the console takes
// them out after each operation and hands them to the terminal renderer,
// which reproduces output that scrolls along with the shell (before the
// first clear) and sounds the bell from them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/model/attribute.h"
#include "console/model/control_chars.h"
#include "console/model/text_mode.h"

namespace console {

struct Cell {
  std::uint8_t ch = kSpace;
  Attribute attr = kLightGreyOnBlack;
  friend bool operator==(const Cell&, const Cell&) = default;
};

struct ScreenEvent {
  enum class Kind : std::uint8_t {
    kGlyph,           // ch/attr written at column/row (1-based)
    kBell,            // the beep
    kBackspace,       // cursor one left (it was not in column 1)
    kCarriageReturn,  // cursor to column 1
    kLineFeed,        // cursor one row down; scrolled when it stood in row 25
    kWrap,            // automatic CR LF after column 80; scrolled as for kLineFeed
    kClearScreen,     // all cells blanked in attr, cursor home
    kClearToLineEnd,  // cells from column to 80 of row blanked in attr
    kMoveCursor,      // cursor set to column/row by MoveCursor
  };
  Kind kind;
  std::uint8_t column = 0;
  std::uint8_t row = 0;
  std::uint8_t ch = 0;
  Attribute attr = 0;
  bool scrolled = false;
};

class Screen {
 public:
  Screen();

  // Sets the foreground; 16 or more sets blink with the colour mod 16.
  void SetForeground(std::uint8_t colour);
  // Sets the background to colour mod 8; foreground and blink stay.
  void SetBackground(std::uint8_t colour);
  Attribute attribute() const { return attribute_; }
  void set_attribute(Attribute a) { attribute_ = a; }

  void ClearScreen();
  void ClearToLineEnd();
  // Moves when 1 <= column <= 80 and 1 <= row <= 25; otherwise changes nothing.
  void MoveCursor(std::uint8_t column, std::uint8_t row);
  std::uint8_t CursorColumn() const { return column_; }
  std::uint8_t CursorRow() const { return row_; }

  // One character by the writing rules (bell, backspace, CR, LF, glyph).
  void PutChar(std::uint8_t c);

  // Cells are addressed 1-based, as the cursor is.
  const Cell& cell(int column, int row) const { return cells_[Index(column, row)]; }

  // The events since the last call, moved into taken (its old contents
  // dropped); the journal starts empty again.
  void TakeEvents(std::vector<ScreenEvent>& taken);

 private:
  // The index in cells_ of the cell at 1-based (column, row) on the screen.
  static std::size_t Index(int column, int row) {
    return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
  }
  Cell& at(int column, int row) { return cells_[Index(column, row)]; }
  // Line feed at the cursor; returns whether the screen scrolled.
  bool LineFeed();
  void Note(ScreenEvent::Kind kind, bool scrolled = false);
  // Blanks count (at least 1) cells in the attribute, from the index first on.
  void Blank(std::size_t first, std::size_t count);

  std::array<Cell, kColumns * kRows> cells_{};
  Attribute attribute_ = kLightGreyOnBlack;
  std::uint8_t column_ = 1;
  std::uint8_t row_ = 1;
  std::vector<ScreenEvent> events_;
};

}  // namespace console
