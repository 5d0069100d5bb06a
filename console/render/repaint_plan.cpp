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

std::size_t PenChangeCost(const Pen* from, const Pen& to, const TerminalEncoding& encoding) {
  std::string sgr;
  AppendPenChange(from, to, encoding.depth, encoding.bright, sgr);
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

void Approach(ViewPainter& painter, int column, int row, const ShownCell* next,
              const CellSet* later) {
  TerminalView& view = painter.view();
  const TerminalCursor cursor = view.cursor;
  if (StandsAt(cursor, column, row)) return;
  const bool here = cursor.known && !cursor.pending_wrap && cursor.row == row;
  if (here && cursor.column < column) {
    const TerminalEncoding& encoding = painter.encoding();
    const Pen* in_force = view.pen_known ? &view.pen : nullptr;
    std::size_t move = CheapestMove(cursor, column, row).size();
    if (next != nullptr) move += PenChangeCost(in_force, WritePen(*next, in_force), encoding);
    // Any glyph will do for a cell painted later: a space in the pen in force.
    auto overdrawn = [later, row](int c, bool pen_known) {
      return later != nullptr && pen_known && later->Has(c, row);
    };
    std::size_t rewrite = 0;
    Pen pen = view.pen;
    bool pen_known = view.pen_known;
    for (int c = cursor.column; c < column && rewrite <= move; ++c) {
      if (overdrawn(c, pen_known)) {
        ++rewrite;
        continue;
      }
      const ShownCell& gap = view.at(c, row);
      if (ShowsDefaultColours(gap)) {
        rewrite = move + 1;  // the default colours cannot be written: move
        break;
      }
      rewrite += painter.WriteCost(gap, pen_known ? &pen : nullptr);
      pen = WritePen(gap, pen_known ? &pen : nullptr);
      pen_known = true;
    }
    if (next != nullptr && pen_known) {
      rewrite += PenChangeCost(&pen, WritePen(*next, &pen), encoding);
    }
    if (rewrite <= move) {
      for (int c = cursor.column; c < column; ++c) {
        if (overdrawn(c, view.pen_known)) {
          painter.Write(ShownCell{kSpace, view.pen, true}, c, row);
        } else {
          painter.Write(view.at(c, row), c, row);
        }
      }
      return;
    }
  }
  painter.MoveTo(column, row);
}

namespace {

void PaintRow(ViewPainter& painter, const ScreenCells& wanted, int row) {
  const TerminalView& view = painter.view();
  const int visible_columns = painter.encoding().size.VisibleColumns();
  int column = 1;
  while (column <= visible_columns) {
    const ShownCell& want = CellAt(wanted, column, row);
    if (LooksSame(view.at(column, row), want)) {
      ++column;
      continue;
    }
    Approach(painter, column, row, &want);
    // A run of blanks of one background is erased where that is shorter
    // than writing it, on a terminal whose erase takes that background.
    if (LooksBlank(want) && painter.encoding().back_colour_erase) {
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

// Glyph groups of one foreground on two neighbouring backgrounds meet
// where the one background's groups end and the other's begin, so that
// the foreground is not set twice: groups [begin, middle) have one
// background, [middle, end) the next.
void JoinForegrounds(std::vector<PenGroup>::iterator begin, std::vector<PenGroup>::iterator middle,
                     std::vector<PenGroup>::iterator end) {
  auto glyphs = [](const PenGroup& g) { return !g.blank; };
  const auto next_glyphs = std::find_if(middle, end, glyphs);
  for (auto shared = begin; shared != middle; ++shared) {
    if (shared->blank) continue;
    const auto partner = std::find_if(next_glyphs, end, [&shared](const PenGroup& g) {
      return !g.blank && g.pen.foreground == shared->pen.foreground &&
             g.pen.blink == shared->pen.blink;
    });
    if (partner == end) continue;
    std::rotate(shared, shared + 1, middle);
    std::rotate(next_glyphs, partner, partner + 1);
    return;
  }
}

// Neighbouring groups share their background where they can (blanks
// first, then the glyphs), and their foreground where the background
// changes; the colours already in force come first.
void OrderGroups(const TerminalView& from, std::vector<PenGroup>& groups) {
  auto order = [](const PenGroup& g) {
    return std::make_tuple(g.pen.background, !g.blank, g.pen.blink, g.pen.foreground);
  };
  std::stable_sort(groups.begin(), groups.end(),
                   [&order](const PenGroup& a, const PenGroup& b) { return order(a) < order(b); });
  auto block_end = [&groups](std::vector<PenGroup>::iterator block) {
    return std::find_if(block, groups.end(), [&block](const PenGroup& g) {
      return g.pen.background != block->pen.background;
    });
  };
  for (auto block = groups.begin(); block != groups.end();) {
    const auto next = block_end(block);
    if (next == groups.end()) break;
    JoinForegrounds(block, next, block_end(next));
    block = next;
  }
  if (!from.pen_known) return;
  const auto current = std::find_if(groups.begin(), groups.end(), [&from](const PenGroup& g) {
    return g.Paints(g.blank, from.pen);
  });
  if (current != groups.end()) std::rotate(groups.begin(), current, current + 1);
}

// Where a blank run of the group is erased: the erase also takes in the
// blanks of the same background further along the row beyond cells that
// are painted later (written over afterwards), sparing a cursor move and
// an erase. Returns the cells the erase takes from the run's first.
int ErasedLength(const Run& run, const PenGroup& group, const ScreenCells& wanted,
                 const CellSet& later, int visible_columns) {
  auto same_blank = [&](int c) {
    const ShownCell& want = CellAt(wanted, c, run.row);
    return later.Has(c, run.row) && LooksBlank(want) && want.pen.background == group.pen.background;
  };
  int end = run.column + run.length;
  for (int c = end; c <= visible_columns && later.Has(c, run.row);) {
    if (!same_blank(c)) {
      ++c;
      continue;
    }
    while (c <= visible_columns && same_blank(c)) ++c;
    end = c;
  }
  const int length = end - run.column;
  // The shortest cursor move that an erase of its own would take.
  constexpr std::size_t kLeastMove = 3;
  if (length > run.length) {
    if (EraseCost(length) < static_cast<std::size_t>(run.length) + kLeastMove) return length;
  }
  return EraseCost(run.length) < static_cast<std::size_t>(run.length) ? run.length : 0;
}

void PaintGroups(const std::vector<PenGroup>& groups, const ScreenCells& wanted,
                 ViewPainter& painter) {
  // The cells still to be painted: until then they may be written over.
  CellSet later;
  for (const PenGroup& group : groups) {
    for (const Run& run : group.runs) {
      for (int c = run.column; c < run.column + run.length; ++c) later.Add(c, run.row);
    }
  }
  const int visible_columns = painter.encoding().size.VisibleColumns();
  for (const PenGroup& group : groups) {
    for (const Run& run : group.runs) {
      // A blank run an earlier erase took in is done.
      if (group.blank && !later.Has(run.column, run.row)) continue;
      for (int c = run.column; c < run.column + run.length; ++c) later.Remove(c, run.row);
      const ShownCell& first = CellAt(wanted, run.column, run.row);
      Approach(painter, run.column, run.row, &first, &later);
      const bool erase = group.blank && painter.encoding().back_colour_erase;
      const int erased = erase ? ErasedLength(run, group, wanted, later, visible_columns) : 0;
      if (erased > 0) {
        painter.EraseCharacters(run.column, run.row, erased, first.pen);
        for (int c = run.column; c < run.column + erased; ++c) {
          const ShownCell& want = CellAt(wanted, c, run.row);
          if (LooksBlank(want) && want.pen.background == group.pen.background) {
            later.Remove(c, run.row);
          }
        }
        continue;
      }
      for (int c = run.column; c < run.column + run.length; ++c) {
        painter.Write(CellAt(wanted, c, run.row), c, run.row);
      }
    }
  }
}

}  // namespace

void PlanByRows(const ScreenCells& wanted, const TerminalEncoding& encoding, const RowSet& rows,
                RepaintPlan& plan) {
  ViewPainter painter(plan.view, plan.bytes, encoding);
  for (int row = 1; row <= encoding.size.VisibleRows(); ++row) {
    if (rows.Has(row)) PaintRow(painter, wanted, row);
  }
}

void PlanByPens(const ScreenCells& wanted, const TerminalEncoding& encoding, const RowSet& rows,
                RepaintPlan& plan) {
  std::vector<PenGroup> groups = GroupRuns(plan.view, wanted, encoding.size, rows);
  OrderGroups(plan.view, groups);
  ViewPainter painter(plan.view, plan.bytes, encoding);
  PaintGroups(groups, wanted, painter);
}

const RepaintPlan& RepaintPlanner::Plan(const TerminalView& from, const ScreenCells& wanted,
                                        const TerminalEncoding& encoding, const RowSet& rows) {
  StartPlan(from, rows, by_rows_);
  PlanByRows(wanted, encoding, rows, by_rows_);
  if (by_rows_.bytes.size() < kPenOrderMinBytes) return by_rows_;
  // A palette change recolours cells of a few colours all over the
  // screen: painting colour by colour may be shorter.
  StartPlan(from, rows, by_pens_);
  PlanByPens(wanted, encoding, rows, by_pens_);
  return by_pens_.bytes.size() < by_rows_.bytes.size() ? by_pens_ : by_rows_;
}

}  // namespace console
