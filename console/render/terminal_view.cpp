/*
 * Appends drawing bytes to an output string and records in a TerminalView what those bytes make
 * the terminal show. Each painter operation settles the pen or reads the old cursor first, then
 * updates the view, so the next operation can send only the difference. WritePen picks the pen for
 * blanks, and both the real write and its cost estimate go through it, so they agree.
 */
#include "console/render/terminal_view.h"

#include <algorithm>

#include "console/render/control_sequences.h"

namespace console {

void CopyRows(const TerminalView& from, const RowSet& rows, TerminalView& to) {
  for (int row = 1; row <= kRows; ++row) {
    if (!rows.Has(row)) continue;
    // Cells lie row after row: with 80 columns, row 3 starts at index 160.
    const std::ptrdiff_t start = std::ptrdiff_t{row - 1} * kColumns;
    const auto first = from.cells.begin() + start;
    std::copy(first, first + kColumns, to.cells.begin() + start);
  }
  to.cursor = from.cursor;
  to.pen_known = from.pen_known;
  to.pen = from.pen;
}

void ViewPainter::SetPen(const Pen& pen) {
  if (view_.pen_known && pen == view_.pen) return;
  AppendPenChange(view_.pen_known ? &view_.pen : nullptr, pen, encoding_.depth, encoding_.bright,
                  out_);
  view_.pen = pen;
  view_.pen_known = true;
}

void ViewPainter::MoveTo(int column, int row) {
  // The move is computed from the old cursor, so this must precede the update below.
  out_ += CheapestMove(view_.cursor, column, row);
  view_.cursor = TerminalCursor{true, column, row, false};
}

Pen ViewPainter::BlankPen(const Pen& wanted) const {
  return WritePen(ShownCell{kSpace, wanted, true}, view_.pen_known ? &view_.pen : nullptr);
}

Pen WritePen(const ShownCell& cell, const Pen* in_force) {
  if (!LooksBlank(cell)) return cell.pen;
  if (in_force == nullptr) return Pen{cell.pen.foreground, cell.pen.background, false};
  // Only the background shows on a blank. With white on blue in force, a red-on-blue blank yields
  // white on blue, and SetPen sends nothing.
  return Pen{in_force->foreground, cell.pen.background, in_force->blink};
}

void ViewPainter::Write(const ShownCell& cell, int column, int row) {
  SetPen(WritePen(cell, view_.pen_known ? &view_.pen : nullptr));
  if (LooksBlank(cell)) {
    out_.push_back(static_cast<char>(kSpace));
    // Records the pen actually sent, which may differ from cell.pen in foreground and blink.
    view_.at(column, row) = ShownCell{kSpace, view_.pen, true};
  } else {
    encoding_.glyphs.Append(cell.glyph, out_);
    view_.at(column, row) = cell;
  }
  if (column >= encoding_.size.columns) {
    // The terminal holds the cursor in its last column until the next glyph.
    view_.cursor = TerminalCursor{true, column, row, true};
  } else {
    view_.cursor = TerminalCursor{true, column + 1, row, false};
  }
}

std::size_t ViewPainter::WriteCost(const ShownCell& cell, const Pen* in_force) const {
  // Measured in a scratch string, leaving the output and the view untouched.
  std::string sgr;
  AppendPenChange(in_force, WritePen(cell, in_force), encoding_.depth, encoding_.bright, sgr);
  return sgr.size() + (LooksBlank(cell) ? 1 : encoding_.glyphs.Size(cell.glyph));
}

void ViewPainter::EraseCharacters(int column, int row, int count, const Pen& pen) {
  SetPen(BlankPen(pen));
  AppendCsi(count, kEch, out_);
  // Derived from view_.pen, so it must follow SetPen.
  const Pen erased = ErasedCellPen();
  // The range must stay within the row, since a flat index would run on into the next one.
  for (int c = column; c < column + count; ++c) view_.at(c, row) = ShownCell{kSpace, erased, true};
}

void ViewPainter::EraseDisplay(const Pen& pen) {
  if (encoding_.back_colour_erase) {
    SetPen(BlankPen(pen));
  } else if (!view_.pen_known || view_.pen != kTerminalDefaultPen) {
    // The colours in force do not matter to such an erase; the default
    // rendition makes the cells the same on a terminal that has bce after
    // all, beyond the screen too. The next colour change sets both colours.
    out_ += kRenditionDefault;
    view_.pen = kTerminalDefaultPen;
    view_.pen_known = true;
  }
  out_ += kEraseDisplay;
  const Pen erased = ErasedCellPen();
  const int visible_columns = encoding_.size.VisibleColumns();
  const int visible_rows = encoding_.size.VisibleRows();
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const bool visible = column <= visible_columns && row <= visible_rows;
      view_.at(column, row) = ShownCell{kSpace, erased, visible};
    }
  }
  // The position after an erase with a wrap pending is not relied on; the next move starts from an
  // unknown cursor.
  if (view_.cursor.pending_wrap) view_.cursor.known = false;
}

}  // namespace console
