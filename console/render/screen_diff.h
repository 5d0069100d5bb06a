// What the terminal should show for the model's cells, and which rows of
// the model an operation changed.
#pragma once

#include <cstddef>
#include <vector>

#include "console/model/screen.h"
#include "console/render/colour_encoding.h"
#include "console/render/shown_cell.h"

namespace console {

// The model's cells in rows as the terminal should show them with these
// colours; the other rows of wanted are left as they are.
void WantedCells(const Screen& screen, const TextColourCodes& codes, const RowSet& rows,
                 ScreenCells& wanted);

// The rows whose cells the events from first on changed: a glyph's, a
// cleared line end's; every row after a clear of the screen or a scroll.
RowSet ChangedRows(const std::vector<ScreenEvent>& events, std::size_t first);

}  // namespace console
