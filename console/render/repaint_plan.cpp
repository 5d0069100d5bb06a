#include "console/render/repaint_plan.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "console/render/control_sequences.h"
#include "console/render/screen_diff.h"

namespace console {

namespace {

// Blanks at the end of a run of glyphs that are painted as a run of their
// own: an erase and a cursor move cost about as much.
constexpr int kBlanksOfTheirOwn = 8;

// Below this many bytes the row-by-row plan is taken as it is.
constexpr std::size_t kPenOrderMinBytes = 128;

int VisibleColumns(const Spelling& s) { return std::min(kColumns, s.size.columns); }
int VisibleRows(const Spelling& s) { return std::min(kRows, s.size.rows); }

std::size_t PenChangeCost(const Pen* from, const Pen& to, ColourDepth depth) {
  std::string sgr;
  AppendPenChange(from, to, depth, sgr);
  return sgr.size();
}

}  // namespace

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
  const int visible_columns = VisibleColumns(painter.spelling());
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
      std::string erase;
      AppendCsi(run, kEch, erase);
      // After the erase the cursor has not moved: a later cell costs a move.
      const std::size_t erase_cost =
          erase.size() + (more ? CheapestMove(view.cursor, column + run, row).size() : 0);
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

}  // namespace

RepaintPlan PlanByRows(const TerminalView& from, const ScreenCells& wanted,
                       const Spelling& spelling) {
  RepaintPlan plan{{}, from};
  ViewPainter painter(plan.view, plan.bytes, spelling);
  for (int row = 1; row <= VisibleRows(spelling); ++row) PaintRow(painter, wanted, row);
  return plan;
}

RepaintPlan PlanByPens(const TerminalView& from, const ScreenCells& wanted,
                       const Spelling& spelling) {
  struct Run {
    int row;
    int column;
    int length;
  };
  // Runs of cells that look blank go by their background alone (any
  // foreground will do for them); the others by their pen, taking in the
  // blanks of their background between their glyphs.
  struct Group {
    bool blank;
    Pen pen;  // of a blank group, the background only counts
    std::vector<Run> runs;
    bool Takes(const ShownCell& cell) const {
      if (LooksBlank(cell)) return cell.pen.background == pen.background;
      return !blank && cell.pen == pen;
    }
  };
  const int visible_columns = VisibleColumns(spelling);
  std::vector<Group> groups;
  for (int row = 1; row <= VisibleRows(spelling); ++row) {
    int column = 1;
    while (column <= visible_columns) {
      const ShownCell& first = CellAt(wanted, column, row);
      const Group key{LooksBlank(first), first.pen, {}};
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
      auto group = std::find_if(groups.begin(), groups.end(), [&key](const Group& g) {
        return g.blank == key.blank &&
               (g.blank ? g.pen.background == key.pen.background : g.pen == key.pen);
      });
      if (group == groups.end()) group = groups.insert(groups.end(), key);
      group->runs.push_back(Run{row, start, column - start});
    }
  }
  // Neighbouring groups share their background where they can, and the
  // colours already in force come first.
  auto order = [](const Group& g) {
    return std::make_tuple(g.pen.background, !g.blank, g.pen.blink, g.pen.foreground);
  };
  std::stable_sort(groups.begin(), groups.end(),
                   [&order](const Group& a, const Group& b) { return order(a) < order(b); });
  if (from.pen_known) {
    const auto current = std::find_if(groups.begin(), groups.end(), [&from](const Group& g) {
      return g.blank ? g.pen.background == from.pen.background : g.pen == from.pen;
    });
    if (current != groups.end()) std::rotate(groups.begin(), current, current + 1);
  }
  RepaintPlan plan{{}, from};
  ViewPainter painter(plan.view, plan.bytes, spelling);
  for (const Group& group : groups) {
    for (const Run& run : group.runs) {
      const ShownCell& first = CellAt(wanted, run.column, run.row);
      Approach(painter, run.column, run.row, &first);
      std::string erase;
      AppendCsi(run.length, kEch, erase);
      if (group.blank && erase.size() < static_cast<std::size_t>(run.length)) {
        painter.EraseCharacters(run.column, run.row, run.length, first.pen);
        continue;
      }
      for (int c = run.column; c < run.column + run.length; ++c) {
        painter.Write(CellAt(wanted, c, run.row), c, run.row);
      }
    }
  }
  return plan;
}

RepaintPlan PlanRepaint(const TerminalView& from, const ScreenCells& wanted,
                        const Spelling& spelling) {
  RepaintPlan by_rows = PlanByRows(from, wanted, spelling);
  if (by_rows.bytes.size() < kPenOrderMinBytes) return by_rows;
  // A palette change recolours cells of a few colours all over the
  // screen: painting colour by colour may be shorter.
  RepaintPlan by_pens = PlanByPens(from, wanted, spelling);
  return by_pens.bytes.size() < by_rows.bytes.size() ? by_pens : by_rows;
}

}  // namespace console
