// What one cell of the terminal shows, and when two such cells look the
// same: a blank shows its background alone.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>

#include "console/model/control_chars.h"
#include "console/model/text_mode.h"
#include "console/render/colour_encoding.h"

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

// Rows 1-25 of the screen, each in the set or not.
class RowSet {
 public:
  static RowSet All() {
    RowSet all;
    all.rows_.set();
    return all;
  }
  void Add(int row) { rows_.set(static_cast<std::size_t>(row - 1)); }
  bool Has(int row) const { return rows_.test(static_cast<std::size_t>(row - 1)); }
  bool Empty() const { return rows_.none(); }

 private:
  std::bitset<kRows> rows_;
};

// Cells of the screen, each in the set or not.
class CellSet {
 public:
  void Add(int column, int row) { cells_.set(Index(column, row)); }
  void Remove(int column, int row) { cells_.reset(Index(column, row)); }
  bool Has(int column, int row) const { return cells_.test(Index(column, row)); }

 private:
  static std::size_t Index(int column, int row) {
    return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
  }
  std::bitset<kColumns * kRows> cells_;
};

// The glyphs that show an empty cell: space, 0 and 0xFF (the blank of
// code page 437).
inline constexpr std::uint8_t kBlankFF = 0xFF;
inline bool IsBlankGlyph(std::uint8_t glyph) {
  return glyph == kSpace || glyph == kNul || glyph == kBlankFF;
}

// A cell that shows nothing but its background: a blank glyph, or any
// glyph drawn in its background's colour (as every cell is while the
// palette is black). Its foreground colour and blink are not seen.
inline bool LooksBlank(const ShownCell& cell) {
  return IsBlankGlyph(cell.glyph) || cell.pen.foreground == cell.pen.background;
}

// Whether a cell the terminal shows looks as the wanted one does: two
// blank-looking cells by their backgrounds alone, any other by glyph and
// pen.
inline bool LooksSame(const ShownCell& shown, const ShownCell& wanted) {
  if (!shown.known) return false;
  const bool blank = LooksBlank(wanted);
  if (blank != LooksBlank(shown)) return false;
  if (blank) return shown.pen.background == wanted.pen.background;
  return shown.glyph == wanted.glyph && shown.pen == wanted.pen;
}

// The colours of a cell that an erase left in the terminal's own default
// colours (on a terminal without bce): a code beyond every colour the
// renderer sends (24 bits at most), so that such a cell never looks as a
// cell of the model does. It is never sent: it stands for SGR 0.
inline constexpr ColourCode kTerminalDefaultColour = 0xFFFFFFFF;
inline constexpr Pen kTerminalDefaultPen{kTerminalDefaultColour, kTerminalDefaultColour, false};

inline bool ShowsDefaultColours(const ShownCell& cell) {
  return cell.pen.background == kTerminalDefaultColour;
}

// The pen a terminal with bce gives the cells it erases: the colours of
// the pen in force, never its blink.
inline Pen ErasedPen(const Pen& in_force) {
  return Pen{in_force.foreground, in_force.background, false};
}

}  // namespace console
