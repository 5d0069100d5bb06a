#include "console/render/repaint_plan.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "console/render/control_sequences.h"

namespace console {

namespace {

// Blanks at the end of a run of glyphs that are painted as a run of their
// own: an erase and a cursor move cost about as much.
constexpr int kBlanksOfTheirOwn = 8;

// Below this many bytes the row-by-row plan is taken as it is.
constexpr std::size_t kPenOrderMinBytes = 128;

std::size_t PenChangeCost(const Pen* from, const Pen& to, ColourDepth depth) {
  std::string sgr;
  AppendPenChange(from, to, depth, sgr);
  return sgr.size();
}

std::size_t EraseCost(int count) {
  std::string erase;
  AppendCsi(count, kEch, erase);
  return erase.size();
}

}  // namespace

void StartPlan(const TerminalView& from, const RowSet& rows, RepaintPlan& plan) {
  plan.bytes.clear();
  CopyRows(from, rows, plan.view);
}

void Approach(ViewPainter& painter, int column, int row, const ShownCell* next) {
  TerminalView& view = painter.view();
  const TerminalCursor cursor = view.cursor;
  if (StandsAt(cursor, column, row)) return;
  const bool here = cursor.known && !cursor.pending_wrap && cursor.row == row;
  if (here && cursor.column < column) {
    const ColourDepth depth = painter.spelling().depth;
    const Pen* in_force = view.pen_known ? &view.pen : nullptr;
    std::size_t move = CheapestMove(cursor, column, row).size();
    if (next != nullptr) move += PenChangeCost(in_force, WritePen(*next, in_force), depth);
    std::size_t rewrite = 0;
    Pen pen = view.pen;
    bool pen_known = view.pen_known;
    for (int c = cursor.column; c < column && rewrite <= move; ++c) {
      const ShownCell& gap = view.at(c, row);
      rewrite += painter.WriteCost(gap, pen_known ? &pen : nullptr);
      pen = WritePen(gap, pen_known ? &pen : nullptr);
      pen_known = true;
    }
    if (next != nullptr && pen_known) rewrite += PenChangeCost(&pen, WritePen(*next, &pen), depth);
    if (rewrite <= move) {
      for (int c = cursor.column; c < column; ++c) painter.Write(view.at(c, row), c, row);
      return;
    }
  }
  painter.MoveTo(column, row);
}

namespace {

void PaintRow(ViewPainter& painter, const ScreenCells& wanted, int row) {
  const TerminalView& view = painter.view();
  const int visible_columns = painter.spelling().size.VisibleColumns();
  int column = 1;
  while (column <= visible_columns) {
    const ShownCell& want = CellAt(wanted, column, row);
    if (LooksSame(view.at(column, row), want)) {
      ++column;
      continue;
    }
    Approach(painter, column, row, &want);
    // A run of blanks of one background is erased where that is shorter
    // than writing it.
    if (LooksBlank(want)) {
      auto same_blank = [&want](const ShownCell& cell) {
        return LooksBlank(cell) && cell.pen.background == want.pen.background;
      };
      int run = 1;
      while (column + run <= visible_columns && same_blank(CellAt(wanted, column + run, row)))
        ++run;
      bool more = false;
      for (int c = column + run; c <= visible_columns && !more; ++c) {
        more = !LooksSame(view.at(c, row), CellAt(wanted, c, row));
      }
      // After the erase the cursor has not moved: a later cell costs a move.
      const std::size_t erase_cost =
          EraseCost(run) + (more ? CheapestMove(view.cursor, column + run, row).size() : 0);
      if (erase_cost < static_cast<std::size_t>(run)) {
        painter.EraseCharacters(column, row, run, want.pen);
        column += run;
        continue;
      }
    }
    painter.Write(want, column, row);
    ++column;
  }
}

// Changed cells of one row next to each other, painted in one go.
struct Run {
  int row;
  int column;
  int length;
};

// Runs of cells that look blank go by their background alone (any
// foreground will do for them); the others by their pen, taking in the
// blanks of their background between their glyphs.
struct PenGroup {
  bool blank;
  Pen pen;  // of a blank group, the background only counts
  std::vector<Run> runs;

  bool Takes(const ShownCell& cell) const {
    if (LooksBlank(cell)) return cell.pen.background == pen.background;
    return !blank && cell.pen == pen;
  }
  // The group of cells painted in pen (blank: a blank of its background).
  bool Paints(bool blank_cells, const Pen& p) const {
    return blank == blank_cells && (blank ? pen.background == p.background : pen == p);
  }
};

// The changed cells of rows in runs, grouped by their pens in the order
// the groups first appear.
std::vector<PenGroup> GroupRuns(const TerminalView& from, const ScreenCells& wanted,
                                const TerminalSize& size, const RowSet& rows) {
  const int visible_columns = size.VisibleColumns();
  std::vector<PenGroup> groups;
  for (int row = 1; row <= size.VisibleRows(); ++row) {
    if (!rows.Has(row)) continue;
    int column = 1;
    while (column <= visible_columns) {
      const ShownCell& first = CellAt(wanted, column, row);
      const PenGroup key{LooksBlank(first), first.pen, {}};
      const int start = column;
      while (column <= visible_columns) {
        const ShownCell& want = CellAt(wanted, column, row);
        if (LooksSame(from.at(column, row), want) || !key.Takes(want)) break;
        ++column;
      }
      if (column == start) {
        ++column;  // unchanged
        continue;
      }
      if (!key.blank) {
        // Many blanks after the last glyph make a run of their own, to be
        // erased rather than written.
        int end = column;
        while (LooksBlank(CellAt(wanted, end - 1, row))) --end;
        if (column - end >= kBlanksOfTheirOwn) column = end;
      }
      auto group = std::find_if(groups.begin(), groups.end(),
                                [&key](const PenGroup& g) { return g.Paints(key.blank, key.pen); });
      if (group == groups.end()) group = groups.insert(groups.end(), key);
      group->runs.push_back(Run{row, start, column - start});
    }
  }
  return groups;
}

// Neighbouring groups share their background where they can, and the
// colours already in force come first.
void OrderGroups(const TerminalView& from, std::vector<PenGroup>& groups) {
  auto order = [](const PenGroup& g) {
    return std::make_tuple(g.pen.background, !g.blank, g.pen.blink, g.pen.foreground);
  };
  std::stable_sort(groups.begin(), groups.end(),
                   [&order](const PenGroup& a, const PenGroup& b) { return order(a) < order(b); });
  if (!from.pen_known) return;
  const auto current = std::find_if(groups.begin(), groups.end(), [&from](const PenGroup& g) {
    return g.Paints(g.blank, from.pen);
  });
  if (current != groups.end()) std::rotate(groups.begin(), current, current + 1);
}

void PaintGroups(const std::vector<PenGroup>& groups, const ScreenCells& wanted,
                 ViewPainter& painter) {
  for (const PenGroup& group : groups) {
    for (const Run& run : group.runs) {
      const ShownCell& first = CellAt(wanted, run.column, run.row);
      Approach(painter, run.column, run.row, &first);
      if (group.blank && EraseCost(run.length) < static_cast<std::size_t>(run.length)) {
        painter.EraseCharacters(run.column, run.row, run.length, first.pen);
        continue;
      }
      for (int c = run.column; c < run.column + run.length; ++c) {
        painter.Write(CellAt(wanted, c, run.row), c, run.row);
      }
    }
  }
}

}  // namespace

void PlanByRows(const ScreenCells& wanted, const Spelling& spelling, const RowSet& rows,
                RepaintPlan& plan) {
  ViewPainter painter(plan.view, plan.bytes, spelling);
  for (int row = 1; row <= spelling.size.VisibleRows(); ++row) {
    if (rows.Has(row)) PaintRow(painter, wanted, row);
  }
}

void PlanByPens(const ScreenCells& wanted, const Spelling& spelling, const RowSet& rows,
                RepaintPlan& plan) {
  std::vector<PenGroup> groups = GroupRuns(plan.view, wanted, spelling.size, rows);
  OrderGroups(plan.view, groups);
  ViewPainter painter(plan.view, plan.bytes, spelling);
  PaintGroups(groups, wanted, painter);
}

const RepaintPlan& RepaintPlanner::Plan(const TerminalView& from, const ScreenCells& wanted,
                                        const Spelling& spelling, const RowSet& rows) {
  StartPlan(from, rows, by_rows_);
  PlanByRows(wanted, spelling, rows, by_rows_);
  if (by_rows_.bytes.size() < kPenOrderMinBytes) return by_rows_;
  // A palette change recolours cells of a few colours all over the
  // screen: painting colour by colour may be shorter.
  StartPlan(from, rows, by_pens_);
  PlanByPens(wanted, spelling, rows, by_pens_);
  return by_pens_.bytes.size() < by_rows_.bytes.size() ? by_pens_ : by_rows_;
}

}  // namespace console
