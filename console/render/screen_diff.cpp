#include "console/render/screen_diff.h"

namespace console {

void WantedCells(const Screen& screen, const TextColourCodes& codes, ScreenCells& wanted) {
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = screen.cell(column, row);
      CellAt(wanted, column, row) =
          ShownCell{cell.ch == 0 ? kSpace : cell.ch, codes.PenOf(cell.attr), true};
    }
  }
}

}  // namespace console
