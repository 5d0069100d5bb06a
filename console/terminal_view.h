// What the terminal shows, as a value: its cells with their shown colours,
// its cursor and its pen; and the painter that appends the bytes of a
// drawing operation and keeps such a view in step with what they do.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/colour_encoding.h"
#include "console/control_chars.h"
#include "console/cursor_motion.h"
#include "console/glyph_encoding.h"
#include "console/terminal.h"
#include "console/text_mode.h"

namespace console {

// What one cell of the terminal shows; known is false where the terminal
// may show anything.
struct ShownCell {
  std::uint8_t glyph = kSpace;  // the code page 437 byte, 0 taken as space
  Pen pen;
  bool known = false;
  friend bool operator==(const ShownCell&, const ShownCell&) = default;
};

using ScreenCells = std::array<ShownCell, kColumns * kRows>;

inline ShownCell& CellAt(ScreenCells& cells, int column, int row) {
  return cells[static_cast<std::size_t>((row - 1) * kColumns + (column - 1))];
}
inline const ShownCell& CellAt(const ScreenCells& cells, int column, int row) {
  return cells[static_cast<std::size_t>((row - 1) * kColumns + (column - 1))];
}

struct TerminalView {
  ScreenCells cells{};
  TerminalCursor cursor;
  bool pen_known = false;
  Pen pen;

  ShownCell& at(int column, int row) { return CellAt(cells, column, row); }
  const ShownCell& at(int column, int row) const { return CellAt(cells, column, row); }
};

// How the bytes are spelt for this terminal, and its present size.
struct Spelling {
  ColourDepth depth = ColourDepth::kTrueColour;
  GlyphEncoding glyphs{true};
  TerminalSize size;
};

class ViewPainter {
 public:
  ViewPainter(TerminalView& view, std::string& out, const Spelling& spelling)
      : view_(view), out_(out), spelling_(spelling) {}

  TerminalView& view() { return view_; }
  const Spelling& spelling() const { return spelling_; }
  std::string& out() { return out_; }

  void SetPen(const Pen& pen);
  void MoveTo(int column, int row);
  // Writes the cell's glyph in its pen at the cursor, which stands on
  // column/row.
  void Write(const ShownCell& cell, int column, int row);
  // ECH: count cells from the cursor, which stands on column/row, become
  // blanks in pen; the cursor stays.
  void EraseCharacters(int column, int row, int count, const Pen& pen);
  // ED 2 in pen: every cell blank; those beyond the terminal's size are
  // not known.
  void EraseDisplay(const Pen& pen);

 private:
  TerminalView& view_;
  std::string& out_;
  const Spelling& spelling_;
};

}  // namespace console
