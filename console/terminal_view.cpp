/*
 * Each operation appends its bytes to the output and records their effect in the view, so later
 * ones build on what the terminal shows. Writes and erases set the pen first. The caller must
 * already have put the cursor on the cell named.
 */
#include "console/terminal_view.h"

#include <algorithm>

#include "console/control_sequences.h"

namespace console {

void ViewPainter::SetPen(const Pen& pen) {
  if (view_.pen_known && pen == view_.pen) return;
  // An unknown pen goes in as nullptr, so no colour is assumed to be set already.
  AppendPenChange(view_.pen_known ? &view_.pen : nullptr, pen, spelling_.depth, out_);
  view_.pen = pen;
  view_.pen_known = true;
}

void ViewPainter::MoveTo(int column, int row) {
  out_ += CheapestMove(view_.cursor, column, row);
  view_.cursor = TerminalCursor{true, column, row, false};
}

void ViewPainter::Write(const ShownCell& cell, int column, int row) {
  SetPen(cell.pen);
  spelling_.glyphs.Append(cell.glyph, out_);
  view_.at(column, row) = cell;
  if (column >= spelling_.size.columns) {
    // The terminal holds the cursor in its last column until the next glyph.
    view_.cursor = TerminalCursor{true, column, row, true};
  } else {
    view_.cursor = TerminalCursor{true, column + 1, row, false};
  }
}

void ViewPainter::EraseCharacters(int column, int row, int count, const Pen& pen) {
  Pen erase = pen;
  erase.blink = false;  // erased cells do not keep blink
  SetPen(erase);
  AppendCsi(count, kEch, out_);
  // Needs count of at least 1, as ECH treats 0 as 1, and a run ending by kColumns, or the next
  // row's cells get marked.
  for (int c = column; c < column + count; ++c) view_.at(c, row) = ShownCell{kSpace, erase, true};
}

void ViewPainter::EraseDisplay(const Pen& pen) {
  Pen erase = pen;
  erase.blink = false;  // erased cells do not keep blink
  SetPen(erase);
  out_ += kEraseDisplay;
  const int visible_columns = std::min(kColumns, spelling_.size.columns);
  const int visible_rows = std::min(kRows, spelling_.size.rows);
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const bool visible = column <= visible_columns && row <= visible_rows;
      // On a 60 x 20 terminal, columns 61-80 and rows 21-25 become unknown.
      view_.at(column, row) = ShownCell{kSpace, erase, visible};
    }
  }
  // Terminals differ on whether an erase cancels a pending wrap, so the position is no longer
  // relied on.
  if (view_.cursor.pending_wrap) view_.cursor.known = false;
}

}  // namespace console
