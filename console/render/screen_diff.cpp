/*
 * Turns model cells into the glyph and pen the terminal should show, and reads the events to find
 * the rows worth comparing. Nothing is sent from here.
 */
#include "console/render/screen_diff.h"

namespace console {

void WantedCells(const Screen& screen, const TextColourCodes& codes, const RowSet& rows,
                 ScreenCells& wanted) {
  for (int row = 1; row <= kRows; ++row) {
    if (!rows.Has(row)) continue;
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = screen.cell(column, row);
      // known is true because a wanted cell is definite; in LooksSame only the shown side may be
      // unknown.
      CellAt(wanted, column, row) =
          ShownCell{cell.ch == 0 ? kSpace : cell.ch, codes.PenOf(cell.attr), true};
    }
  }
}

RowSet ChangedRows(const std::vector<ScreenEvent>& events, std::size_t first) {
  RowSet rows;
  for (std::size_t i = first; i < events.size(); ++i) {
    const ScreenEvent& e = events[i];
    switch (e.kind) {
      case ScreenEvent::Kind::kGlyph:
      case ScreenEvent::Kind::kClearToLineEnd:
        rows.Add(e.row);
        break;
      case ScreenEvent::Kind::kClearScreen:
        return RowSet::All();
      // Without a scroll only the cursor moved, so no row is added; a scroll shifts the text and
      // ends the scan with every row.
      case ScreenEvent::Kind::kLineFeed:
      case ScreenEvent::Kind::kWrap:
        if (e.scrolled) return RowSet::All();
        break;
      case ScreenEvent::Kind::kBell:
      case ScreenEvent::Kind::kBackspace:
      case ScreenEvent::Kind::kCarriageReturn:
      case ScreenEvent::Kind::kMoveCursor:
        break;
    }
  }
  return rows;
}

}  // namespace console
