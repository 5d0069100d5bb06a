// What the terminal shows, as a value: its cells with their shown colours,
// its cursor and its pen; and the painter that appends the bytes of a
// drawing operation and keeps such a view in step with what they do.
#pragma once

#include <cstddef>
#include <string>

#include "console/platform/terminal.h"
#include "console/render/colour_encoding.h"
#include "console/render/cursor_motion.h"
#include "console/render/glyph_encoding.h"
#include "console/render/render_options.h"
#include "console/render/shown_cell.h"

namespace console {

struct TerminalView {
  ScreenCells cells{};
  TerminalCursor cursor;
  bool pen_known = false;
  Pen pen;

  ShownCell& at(int column, int row) { return CellAt(cells, column, row); }
  const ShownCell& at(int column, int row) const { return CellAt(cells, column, row); }
};

// Copies the cells of rows, the cursor and the pen from one view to another.
void CopyRows(const TerminalView& from, const RowSet& rows, TerminalView& to);

// The terminal's encoding of the picture: the colour depth, the bright
// foregrounds, the glyphs' bytes, whether an erase colours cells, and the
// present size.
struct TerminalEncoding {
  ColourDepth depth = ColourDepth::kTrueColour;
  BrightForeground bright = BrightForeground::kAnsi;
  GlyphEncoding glyphs{true};
  TerminalSize size;
  // An erase fills cells with the pen's background (bce); false: with the
  // terminal's default colours, so that no coloured blank is erased.
  bool back_colour_erase = true;
};

// The pen a cell is written in with the pen *in_force (nullptr: unknown):
// its own, or for a cell that looks blank the one in force with the
// cell's background.
Pen WritePen(const ShownCell& cell, const Pen* in_force);

class ViewPainter {
 public:
  ViewPainter(TerminalView& view, std::string& out, const TerminalEncoding& encoding)
      : view_(view), out_(out), encoding_(encoding) {}

  TerminalView& view() { return view_; }
  const TerminalEncoding& encoding() const { return encoding_; }
  std::string& out() { return out_; }

  void SetPen(const Pen& pen);
  void MoveTo(int column, int row);
  // Writes the cell at the cursor, which stands on column/row: its glyph
  // in its pen, or for a cell that looks blank a space in any pen of its
  // background (the one in force where it has that background).
  void Write(const ShownCell& cell, int column, int row);
  // The bytes Write would send for cell with the pen *in_force (nullptr:
  // unknown); its pen afterwards is WritePen(cell, in_force).
  std::size_t WriteCost(const ShownCell& cell, const Pen* in_force) const;
  // ECH: count cells from the cursor, which stands on column/row, become
  // blanks of pen's background (without bce: of the default colours); the
  // cursor stays.
  void EraseCharacters(int column, int row, int count, const Pen& pen);
  // ED 2: every cell a blank of pen's background; those beyond the
  // terminal's size are not known. Without bce the erase is made in the
  // default rendition (SGR 0), and the cells take the default colours.
  void EraseDisplay(const Pen& pen);

 private:
  // The pen the cells an erase blanks show.
  Pen ErasedCellPen() const {
    return encoding_.back_colour_erase ? ErasedPen(view_.pen) : kTerminalDefaultPen;
  }
  // The pen a blank of wanted's background is written or erased in: the
  // one in force with that background.
  Pen BlankPen(const Pen& wanted) const;

  TerminalView& view_;
  std::string& out_;
  const TerminalEncoding& encoding_;
};

}  // namespace console
