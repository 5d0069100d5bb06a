// Plans that bring the terminal from what it shows to the wanted cells.
// Each plan is a value: the bytes it sends and the view of the terminal
// after them, worked out on a copy of the view it starts from, so that
// candidate plans can be compared and the shortest taken.
#pragma once

#include <string>

#include "console/render/terminal_view.h"

namespace console {

struct RepaintPlan {
  std::string bytes;
  TerminalView view;  // what the terminal shows after the bytes
};

// Row by row, left to right: each changed cell written where it is, runs
// of blanks erased, short gaps of unchanged cells rewritten where that is
// shorter than a cursor move.
RepaintPlan PlanByRows(const TerminalView& from, const ScreenCells& wanted,
                       const Spelling& spelling);

// Colour by colour: the changed cells grouped by their pens (runs of
// blanks by their background, erased where that is shorter), one colour
// change per group and a cursor move per run. A palette change that
// recolours words all over the screen costs less this way.
RepaintPlan PlanByPens(const TerminalView& from, const ScreenCells& wanted,
                       const Spelling& spelling);

// Puts the cursor on column/row: where it stands left of it in that row,
// the cells between (which look as wanted) are written again when that
// costs no more than a cursor move, counting the pen changes on the way
// and to the cell *next that is to be written there (nullptr: none).
void Approach(ViewPainter& painter, int column, int row, const ShownCell* next);

// The shorter of the two (the colour-by-colour plan is not worked out
// for the smallest repaints).
RepaintPlan PlanRepaint(const TerminalView& from, const ScreenCells& wanted,
                        const Spelling& spelling);

}  // namespace console
