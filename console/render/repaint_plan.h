// Plans that bring the terminal from what it shows to the wanted cells in
// a set of rows (those the model changed, or all). Each plan is a value:
// the bytes it sends and the view of the terminal after them, worked out
// on a copy of the rows of the view it starts from, so that candidate
// plans can be compared and the shortest taken.
#pragma once

#include <string>

#include "console/render/shown_cell.h"
#include "console/render/terminal_view.h"

namespace console {

struct RepaintPlan {
  std::string bytes;
  TerminalView view;  // what the terminal shows after the bytes, in the rows planned
};

// Makes plan the empty plan from the view from: no bytes; the cells of
// rows, the cursor and the pen as from has them.
void StartPlan(const TerminalView& from, const RowSet& rows, RepaintPlan& plan);

// Row by row, left to right: each changed cell written where it is, runs
// of blanks erased, short gaps of unchanged cells rewritten where that is
// shorter than a cursor move. plan has been started (StartPlan).
void PlanByRows(const ScreenCells& wanted, const TerminalEncoding& encoding, const RowSet& rows,
                RepaintPlan& plan);

// Colour by colour: the changed cells grouped by their pens (runs of
// blanks by their background, erased where that is shorter), one colour
// change per group and a cursor move per run. A palette change that
// recolours words all over the screen costs less this way. Cells that a
// later group paints may be written over on the way (a short gap is
// crossed by spaces, an erase runs on across them). plan has been started
// (StartPlan).
void PlanByPens(const ScreenCells& wanted, const TerminalEncoding& encoding, const RowSet& rows,
                RepaintPlan& plan);

// Puts the cursor on column/row: where it stands left of it in that row,
// the cells between are written when that costs no more than a cursor
// move, counting the pen changes on the way and to the cell *next that is
// to be written there (nullptr: none). A cell between that looks as
// wanted is written again as it is; one of *later (nullptr: none), which
// the plan paints later, becomes a space in the pen in force.
void Approach(ViewPainter& painter, int column, int row, const ShownCell* next,
              const CellSet* later = nullptr);

// Works out the plans and keeps them, so that their buffers serve the
// next repaint too.
class RepaintPlanner {
 public:
  // The shorter of the two plans from the view from to wanted in rows (the
  // colour-by-colour plan is not worked out for the smallest repaints).
  // Valid until the next call.
  const RepaintPlan& Plan(const TerminalView& from, const ScreenCells& wanted,
                          const TerminalEncoding& encoding, const RowSet& rows);

 private:
  RepaintPlan by_rows_;
  RepaintPlan by_pens_;
};

}  // namespace console
