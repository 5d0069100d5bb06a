/*
 * Turns the screen's recorded events and cells into terminal bytes, keeping a copy of what the
 * terminal shows so that a frame sends just the differences. Render is the way in: without escapes
 * it writes plain text; otherwise events are streamed in order until a screen clear, and from then
 * on cells are compared with the copy and repainted. Colour codes are computed first, because pens
 * are built from them. The functions that write cells, pens and moves also update the recorded
 * state, so their bytes must reach the terminal in the order they were appended.
 */
#include "console/terminal_renderer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <tuple>

#include "console/colour_order.h"
#include "console/cp437.h"

namespace console {

namespace {

// Control sequences, named for what they do.
constexpr std::string_view kCsi = "\x1b[";
constexpr std::string_view kResetScrollRegion = "\x1b[r";    // DECSTBM, whole screen
constexpr std::string_view kOriginModeOff = "\x1b[?6l";      // DECOM: rows count from the top
constexpr std::string_view kAutowrapOn = "\x1b[?7h";         // DECAWM
constexpr std::string_view kEraseDisplay = "\x1b[2J";        // ED 2, in the background colour
constexpr std::string_view kCursorHide = "\x1b[?25l";        // DECTCEM
constexpr std::string_view kCursorShow = "\x1b[?25h";
constexpr std::string_view kCursorUnderline = "\x1b[3 q";    // DECSCUSR: blinking underline
constexpr std::string_view kCursorShapeDefault = "\x1b[0 q";  // DECSCUSR: the terminal's own
constexpr std::string_view kRenditionDefault = "\x1b[0m";     // SGR 0
constexpr std::string_view kStreamLineFeed = "\n";           // the tty passes it on unchanged
// The return ends a wrap the terminal may hold pending after column 80, so the line feed goes down
// one row whether the terminal is 80 columns wide or wider.
constexpr std::string_view kStreamWrap = "\r\n";
constexpr char kBellChar = '\a';
constexpr char kBackspaceChar = '\b';
constexpr char kReturnChar = '\r';

constexpr char kSgrEnd = 'm';
constexpr char kCup = 'H';  // cursor position
constexpr char kCuu = 'A';  // cursor up
constexpr char kCud = 'B';  // cursor down
constexpr char kCuf = 'C';  // cursor forward
constexpr char kCub = 'D';  // cursor back
constexpr char kCha = 'G';  // cursor to column
constexpr char kVpa = 'd';  // cursor to row
constexpr char kEch = 'X';  // erase characters, cursor stays

constexpr std::string_view kSgrReset = "0";
constexpr std::string_view kSgrBlink = "5";
constexpr std::string_view kSgrNoBlink = "25";

constexpr int kAnsiForeground = 30;
constexpr int kAnsiBackground = 40;
constexpr int kAnsiBrightForeground = 90;
constexpr int kAnsiBrightBackground = 100;
constexpr int kFirstBrightColour = 8;

// The xterm 256-colour palette: a 6x6x6 cube from 16, a grey ramp from 232.
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};
constexpr int kCubeBase = 16;
constexpr int kGreyBase = 232;
constexpr int kGreySteps = 24;
constexpr int kGreyFirst = 8;
constexpr int kGreyStep = 10;

void AppendNumber(int n, std::string& out) {
  // Twelve characters hold the longest 32-bit int, -2147483648, and its terminating null.
  char digits[12];
  const int len = std::snprintf(digits, sizeof digits, "%d", n);
  out.append(digits, static_cast<std::size_t>(len));
}

// CSI n final, with n left out where it is 1 (the default).
void AppendCsi(int n, char final, std::string& out) {
  out += kCsi;
  if (n != 1) AppendNumber(n, out);
  out.push_back(final);
}

int Squared(int a, int b) { return (a - b) * (a - b); }

// Squared distances order colours as true distances would, without a root. The largest, black to
// white, is 3 * 255 * 255 = 195075.
int Distance(Rgb8 a, Rgb8 b) {
  return Squared(a.red, b.red) + Squared(a.green, b.green) + Squared(a.blue, b.blue);
}

// A later level must be strictly nearer to win, so a tie keeps the lower one: 115 lies 20 from
// both 95 and 135 and gives index 1.
int NearestCubeLevel(int v) {
  int best = 0;
  for (int i = 1; i < static_cast<int>(kCubeLevels.size()); ++i) {
    if (std::abs(kCubeLevels[i] - v) < std::abs(kCubeLevels[best] - v)) best = i;
  }
  return best;
}

// Compares the best cube colour with the best grey and takes the nearer, the cube on a tie. For
// (100, 100, 100) the cube offers 95 in all three parts, index 16 + 36 + 6 + 1 = 59, at distance
// 75. The ramp offers k = 97 / 10 = 9, level 98, at distance 12, so the result is 232 + 9 = 241.
int Nearest256(Rgb8 c) {
  const int r = NearestCubeLevel(c.red);
  const int g = NearestCubeLevel(c.green);
  const int b = NearestCubeLevel(c.blue);
  const Rgb8 cube{static_cast<std::uint8_t>(kCubeLevels[r]), static_cast<std::uint8_t>(kCubeLevels[g]),
                  static_cast<std::uint8_t>(kCubeLevels[b])};
  const int cube_index = kCubeBase + 36 * r + 6 * g + b;
  const int mean = (c.red + c.green + c.blue) / 3;
  // Half a step is added so that the division rounds to the nearest grey. The clamp keeps bright
  // means on the ramp: 255 gives 25 and is held at 23, level 238.
  const int k = std::clamp((mean - kGreyFirst + kGreyStep / 2) / kGreyStep, 0, kGreySteps - 1);
  const auto level = static_cast<std::uint8_t>(kGreyFirst + kGreyStep * k);
  const Rgb8 grey{level, level, level};
  return Distance(c, grey) < Distance(c, cube) ? kGreyBase + k : cube_index;
}

// The result is a PC colour number, which AppendColour later turns into ANSI order. Distances are
// measured to the default palette, and the lower number wins a tie.
int Nearest16(Rgb8 c) {
  int best = 0;
  int best_distance = Distance(c, ColourTable::Widen(ColourTable::DefaultValue(0)));
  for (int p = 1; p < 16; ++p) {
    const Rgb8 vga = ColourTable::Widen(
        ColourTable::DefaultValue(ColourTable::RegisterOf(static_cast<std::uint8_t>(p))));
    const int d = Distance(c, vga);
    if (d < best_distance) {
      best = p;
      best_distance = d;
    }
  }
  return best;
}

bool IsBlank(std::uint8_t glyph) { return glyph == kSpace; }

// Below this many bytes the row-by-row repaint is taken as it is.
constexpr std::size_t kPenOrderMinBytes = 2048;

}  // namespace

TerminalRenderer::TerminalRenderer(const RenderOptions& options) : options_(options) {}

// Forgets what the terminal holds: the next pen starts from a reset, the next absolute-mode move
// uses full coordinates and the cursor's visibility is sent again. In screen mode the next Render
// also erases and redraws. The flags behind RestoreSequence are kept, since those changes still
// need undoing.
void TerminalRenderer::Invalidate() {
  invalid_ = true;
  pen_known_ = false;
  cursor_known_ = false;
  sent_visibility_ = Visibility::kUnset;
}

// Records the wish; the bytes go out with the next Render that uses escapes.
void TerminalRenderer::SetCursorVisible(bool visible) {
  wanted_visibility_ = visible ? Visibility::kShown : Visibility::kHidden;
}

// Undoes just what was sent: each flag is set where its sequence goes out, so the result is empty
// while none of them has been.
std::string TerminalRenderer::RestoreSequence() const {
  std::string out;
  if (sent_rendition_) out += kRenditionDefault;
  if (hid_cursor_) out += kCursorShow;
  if (set_shape_) out += kCursorShapeDefault;
  return out;
}

void TerminalRenderer::Render(Screen& screen, const ColourTable& colours, TerminalSize size,
                              std::string& out) {
  const std::vector<ScreenEvent>& events = screen.events();
  if (!options_.escapes) {
    RenderPlain(events, out);
    // Events left in place would be printed again by the next call.
    screen.ClearEvents();
    return;
  }
  // Recomputed for each frame, because a palette change alters the codes: cells with unchanged
  // attributes then no longer match what is shown and get repainted.
  ComputeColourCodes(colours);
  SendVisibility(true, out);
  std::size_t screen_events = 0;  // the first event drawn in screen mode
  if (placement_ == Placement::kStream) {
    screen_events = RenderStream(events, out);
    // A clear ended the streaming. Until now the rows were tracked relative to wherever the
    // terminal had them, so the absolute drawing that follows must begin with a full erase.
    if (screen_events < events.size()) {
      placement_ = Placement::kScreen;
      invalid_ = true;
    }
  }
  if (placement_ == Placement::kScreen) {
    // The cells already hold the outcome of the events, so just the last clear and the number of
    // bells are taken from them. Counting starts at screen_events, as earlier bells have gone out
    // in the stream.
    const ScreenEvent* clear = nullptr;
    int bells = 0;
    for (std::size_t i = screen_events; i < events.size(); ++i) {
      if (events[i].kind == ScreenEvent::Kind::kClearScreen) clear = &events[i];
      if (events[i].kind == ScreenEvent::Kind::kBell) ++bells;
    }
    RenderScreen(screen, clear, size, out);
    out.append(static_cast<std::size_t>(bells), kBellChar);
  }
  SendVisibility(false, out);
  screen.ClearEvents();
}

void TerminalRenderer::RenderPlain(const std::vector<ScreenEvent>& events, std::string& out) const {
  for (const ScreenEvent& e : events) {
    switch (e.kind) {
      case ScreenEvent::Kind::kGlyph:
        AppendGlyph(e.ch, out);
        break;
      case ScreenEvent::Kind::kLineFeed:
      case ScreenEvent::Kind::kWrap:
        out.push_back('\n');
        break;
      default:
        break;  // no bell, no cursor motion, no clearing in plain text
    }
  }
}

// Replays events in order and returns the index of the first clear, which it leaves undrawn, or
// events.size() when there is none. stream_column_ and stream_row_ follow the model's position, so
// that StreamMove can work out relative steps.
std::size_t TerminalRenderer::RenderStream(const std::vector<ScreenEvent>& events,
                                           std::string& out) {
  for (std::size_t i = 0; i < events.size(); ++i) {
    const ScreenEvent& e = events[i];
    switch (e.kind) {
      case ScreenEvent::Kind::kGlyph:
        SetPen(PenOf(e.attr), out);
        AppendGlyph(e.ch, out);
        stream_column_ = e.column + 1;  // from column 80 a wrap event follows
        stream_row_ = e.row;
        break;
      case ScreenEvent::Kind::kBell:
        out.push_back(kBellChar);
        break;
      case ScreenEvent::Kind::kBackspace:
        out.push_back(kBackspaceChar);
        stream_column_ = e.column;
        break;
      case ScreenEvent::Kind::kCarriageReturn:
        out.push_back(kReturnChar);
        stream_column_ = 1;
        break;
      case ScreenEvent::Kind::kLineFeed:
        out += kStreamLineFeed;
        // The event holds the row after the feed: when the model scrolls it stays at 25, and so
        // does the stream's row.
        stream_row_ = e.row;
        break;
      case ScreenEvent::Kind::kWrap:
        out += kStreamWrap;
        stream_column_ = 1;
        stream_row_ = e.row;
        break;
      case ScreenEvent::Kind::kClearToLineEnd: {
        Pen pen = PenOf(e.attr);
        pen.blink = false;  // erased cells do not keep blink
        SetPen(pen, out);
        // Erases up to and including column 80: from column 71 that is 80 + 1 - 71 = 10 cells. The
        // cursor stays where it is, and so does stream_column_.
        AppendCsi(kColumns + 1 - e.column, kEch, out);
        break;
      }
      case ScreenEvent::Kind::kMoveCursor:
        StreamMove(e.column, e.row, out);
        break;
      case ScreenEvent::Kind::kClearScreen:
        return i;
    }
  }
  return events.size();
}

// Relative moves: the stream's rows are wherever the terminal has them.
void TerminalRenderer::StreamMove(int column, int row, std::string& out) {
  // From row 5, column 10 to row 3, column 12 this sends ESC [2A and then ESC [2C. A move to the
  // current place sends nothing.
  if (row < stream_row_) AppendCsi(stream_row_ - row, kCuu, out);
  if (row > stream_row_) AppendCsi(row - stream_row_, kCud, out);
  if (column == 1 && stream_column_ != 1) {
    out.push_back(kReturnChar);
  } else if (column > stream_column_) {
    AppendCsi(column - stream_column_, kCuf, out);
  } else if (column < stream_column_) {
    AppendCsi(stream_column_ - column, kCub, out);
  }
  stream_column_ = column;
  stream_row_ = row;
}

void TerminalRenderer::RenderScreen(const Screen& screen, const ScreenEvent* clear, TerminalSize size,
                                    std::string& out) {
  const bool resized = size.columns != screen_size_.columns || size.rows != screen_size_.rows;
  // After an invalidation or a resize the record cannot be relied on, and the erase in StartScreen
  // makes a separate one for the clear needless. Otherwise the last clear goes out as an erase in
  // its own colours, and Repaint adds what was drawn since.
  if (invalid_ || resized) {
    // Must be set before StartScreen, since EraseDisplay works out from it which cells are
    // visible.
    screen_size_ = size;
    StartScreen(screen, out);
    invalid_ = false;
  } else if (clear != nullptr) {
    EraseDisplay(PenOf(clear->attr), out);
  }
  const int visible_columns = std::min(kColumns, size.columns);
  const int visible_rows = std::min(kRows, size.rows);
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      wanted_[(row - 1) * kColumns + (column - 1)] = Wanted(screen.cell(column, row));
    }
  }
  Repaint(visible_columns, visible_rows, size, out);
  // With no visible column or row there is no place for the cursor, and the clamping below would
  // yield a position under 1.
  if (visible_columns < 1 || visible_rows < 1) return;
  // On a display smaller than the model the cursor is held at the visible edge: column 80 becomes
  // 60 on a 60-column terminal.
  const int column = std::min<int>(screen.CursorColumn(), visible_columns);
  const int row = std::min<int>(screen.CursorRow(), visible_rows);
  if (!cursor_known_ || pending_wrap_ || cursor_column_ != column || cursor_row_ != row) {
    MoveTo(column, row, out);
  }
}

// Painting into a string also changes the recorded state, so both attempts must start from the
// same snapshot, and the state left at the end must belong to the bytes sent. When the version by
// pens is shorter its state is already in place; otherwise, ties included, that of the rows is put
// back.
void TerminalRenderer::Repaint(int visible_columns, int visible_rows, TerminalSize size,
                               std::string& out) {
  Snapshot before;
  Save(before);
  std::string by_rows;
  for (int row = 1; row <= visible_rows; ++row) RepaintRow(row, visible_columns, size, by_rows);
  if (by_rows.size() >= kPenOrderMinBytes) {
    // A large repaint, as a palette change over a screen of many colours
    // makes: painting colour by colour may be shorter.
    Snapshot after_rows;
    Save(after_rows);
    Restore(before);
    std::string by_pens;
    RepaintByPen(visible_columns, visible_rows, size, by_pens);
    if (by_pens.size() < by_rows.size()) {
      out += by_pens;
      return;
    }
    Restore(after_rows);
  }
  out += by_rows;
}

void TerminalRenderer::StartScreen(const Screen& screen, std::string& out) {
  // A scroll region, origin mode or disabled autowrap left over from earlier output would upset
  // the absolute rows and the tracking of pending wraps.
  out += kResetScrollRegion;
  out += kOriginModeOff;
  out += kAutowrapOn;
  // Resetting the scroll region and origin mode moves the cursor, so the recorded place no longer
  // holds.
  cursor_known_ = false;
  // Blank everything in the commonest colours of the model's blank cells,
  // so that only the rest needs drawing.
  std::array<int, 256> blanks{};
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& c = screen.cell(column, row);
      // A null cell counts as a space, as it does in Wanted. Blink is masked off so that blanks
      // differing in nothing else are counted together.
      if (c.ch == kSpace || c.ch == 0) ++blanks[c.attr & ~kBlinkBit];
    }
  }
  // With no blank cells every count is 0 and max_element returns the first, attribute 0.
  const auto commonest = std::max_element(blanks.begin(), blanks.end()) - blanks.begin();
  EraseDisplay(PenOf(static_cast<Attribute>(commonest)), out);
}

void TerminalRenderer::EraseDisplay(const Pen& pen, std::string& out) {
  Pen erase = pen;
  erase.blink = false;  // erased cells do not keep blink
  // The pen must go out before the erase, which fills the display with the background then in
  // force.
  SetPen(erase, out);
  out += kEraseDisplay;
  const int visible_columns = std::min(kColumns, screen_size_.columns);
  const int visible_rows = std::min(kRows, screen_size_.rows);
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      // Cells beyond the terminal's edge are recorded as not visible, since the erase does not
      // reach them.
      const bool visible = column <= visible_columns && row <= visible_rows;
      shown(column, row) = ShownCell{kSpace, erase, visible};
    }
  }
  // Whether the erase ends a pending wrap is not relied on: with the cursor unknown, the next move
  // is absolute.
  if (pending_wrap_) cursor_known_ = false;
}

// Walks the row from the left and skips cells that already look right. At a differing cell it
// first brings the cursor there, then either erases a run of blanks or writes that one cell.
void TerminalRenderer::RepaintRow(int row, int visible_columns, TerminalSize size,
                                  std::string& out) {
  int column = 1;
  while (column <= visible_columns) {
    const ShownCell want = wanted(column, row);
    if (shown(column, row) == want) {
      ++column;
      continue;
    }
    const bool here = cursor_known_ && !pending_wrap_ && cursor_row_ == row;
    if (!here || cursor_column_ != column) {
      // Rewriting a short gap of unchanged cells may be cheaper than a move.
      bool rewrite = false;
      if (here && cursor_column_ < column) {
        const std::size_t move = MoveSequence(column, row).size();
        // Builds the gap's bytes as WriteCell would send them and gives up once they outgrow the
        // move. Two ASCII letters in the pen in force cost 2 bytes against 4 for ESC [2C, so they
        // are rewritten. A tie also favours rewriting.
        std::string sequence;
        const Pen* pen = pen_known_ ? &pen_ : nullptr;
        for (int c = cursor_column_; c < column && sequence.size() <= move; ++c) {
          const ShownCell& gap = shown(c, row);
          AppendPenChange(pen, gap.pen, sequence);
          pen = &gap.pen;
          AppendGlyph(gap.glyph, sequence);
        }
        rewrite = sequence.size() <= move;
      }
      if (rewrite) {
        for (int c = cursor_column_; c < column; ++c) WriteCell(shown(c, row), c, row, size, out);
      } else {
        MoveTo(column, row, out);
      }
    }
    // A run of equal blanks is erased rather than written.
    if (IsBlank(want.glyph) && !want.pen.blink) {
      // The run also takes in cells that already look right, since a longer erase costs hardly
      // more bytes.
      int run = 1;
      while (column + run <= visible_columns && wanted(column + run, row) == want) {
        ++run;
      }
      bool more = false;
      for (int c = column + run; c <= visible_columns && !more; ++c) {
        more = !(shown(c, row) == wanted(c, row));
      }
      std::string erase;
      AppendCsi(run, kEch, erase);
      // After the erase the cursor has not moved: a later cell costs a move.
      const std::size_t erase_cost = erase.size() + (more ? MoveSequence(column + run, row).size() : 0);
      // The erase must beat one byte per space. Four blanks cost 4 bytes as ESC [4X and are
      // written; 80 to the row's end cost 5 as ESC [80X and are erased. The pen change is left out
      // of the sum, as both ways need it.
      if (erase_cost < static_cast<std::size_t>(run)) {
        SetPen(want.pen, out);
        out += erase;
        for (int c = column; c < column + run; ++c) shown(c, row) = want;
        column += run;
        continue;
      }
    }
    WriteCell(want, column, row, size, out);
    ++column;
  }
}

// Collects runs of differing cells that share a pen, gathers them into one group per pen and
// paints group by group. A pen is then set once however many runs use it, at the price of more
// cursor moves. This pays where neighbouring cells keep changing colour.
void TerminalRenderer::RepaintByPen(int visible_columns, int visible_rows, TerminalSize size,
                                    std::string& out) {
  struct Run {
    int row;
    int column;
    int length;
  };
  struct Group {
    Pen pen;
    std::vector<Run> runs;
  };
  std::vector<Group> groups;
  for (int row = 1; row <= visible_rows; ++row) {
    int column = 1;
    while (column <= visible_columns) {
      const Pen pen = wanted(column, row).pen;
      const int start = column;
      while (column <= visible_columns) {
        const ShownCell want = wanted(column, row);
        if (shown(column, row) == want || !(want.pen == pen)) break;
        ++column;
      }
      // The pen was taken from this very cell, so an empty run means that the cell already looks
      // right. Without the step the loop would not advance.
      if (column == start) {
        ++column;  // unchanged
        continue;
      }
      auto group = std::find_if(groups.begin(), groups.end(),
                                [&pen](const Group& g) { return g.pen == pen; });
      if (group == groups.end()) group = groups.insert(groups.end(), Group{pen, {}});
      group->runs.push_back(Run{row, start, column - start});
    }
  }
  // Neighbouring groups share their background where they can, and the
  // colours already in force come first.
  std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
    return std::tie(a.pen.background, a.pen.blink, a.pen.foreground) <
           std::tie(b.pen.background, b.pen.blink, b.pen.foreground);
  });
  if (pen_known_) {
    const auto current = std::find_if(groups.begin(), groups.end(),
                                      [this](const Group& g) { return g.pen == pen_; });
    // Brings the group of the current pen to the front and shifts those before it back by one, so
    // the rest keep their sorted order.
    if (current != groups.end()) std::rotate(groups.begin(), current, current + 1);
  }
  for (const Group& group : groups) {
    for (const Run& run : group.runs) {
      if (!cursor_known_ || pending_wrap_ || cursor_row_ != run.row ||
          cursor_column_ != run.column) {
        MoveTo(run.column, run.row, out);
      }
      for (int c = run.column; c < run.column + run.length; ++c) {
        WriteCell(wanted(c, run.row), c, run.row, size, out);
      }
    }
  }
}

// Covers the recorded state that later bytes depend on. A field added to that state must be added
// here and in Restore too, or Repaint would carry over values from the attempt it discards.
void TerminalRenderer::Save(Snapshot& snapshot) const {
  snapshot.shown = shown_;
  snapshot.cursor_known = cursor_known_;
  snapshot.cursor_column = cursor_column_;
  snapshot.cursor_row = cursor_row_;
  snapshot.pending_wrap = pending_wrap_;
  snapshot.pen_known = pen_known_;
  snapshot.pen = pen_;
}

void TerminalRenderer::Restore(const Snapshot& snapshot) {
  shown_ = snapshot.shown;
  cursor_known_ = snapshot.cursor_known;
  cursor_column_ = snapshot.cursor_column;
  cursor_row_ = snapshot.cursor_row;
  pending_wrap_ = snapshot.pending_wrap;
  pen_known_ = snapshot.pen_known;
  pen_ = snapshot.pen;
}

void TerminalRenderer::WriteCell(const ShownCell& cell, int column, int row, TerminalSize size,
                                 std::string& out) {
  SetPen(cell.pen, out);
  AppendGlyph(cell.glyph, out);
  shown(column, row) = cell;
  cursor_known_ = true;
  cursor_row_ = row;
  // Judged by the terminal's width, not the model's: writing column 80 leaves a wrap pending on 80
  // columns, but on a 100-column terminal the cursor goes on to 81.
  if (column >= size.columns) {
    // The terminal holds the cursor in its last column until the next glyph.
    cursor_column_ = column;
    pending_wrap_ = true;
  } else {
    cursor_column_ = column + 1;
    pending_wrap_ = false;
  }
}

void TerminalRenderer::MoveTo(int column, int row, std::string& out) {
  // MoveSequence reads the old position, so it must run before the fields below change.
  out += MoveSequence(column, row);
  cursor_known_ = true;
  cursor_column_ = column;
  cursor_row_ = row;
  pending_wrap_ = false;
}

// Starts from the absolute move, which works from anywhere, and lets a candidate replace it if
// strictly shorter. From column 10 to 12 on row 5 that is ESC [5;12H with 7 bytes, then ESC [2C
// with 4, which ESC [12G with 5 does not beat. No state changes, so callers can also use it to
// weigh costs.
std::string TerminalRenderer::MoveSequence(int column, int row) const {
  std::string best = std::string(kCsi);
  // Row and column default to 1, so the home position is the bare ESC [H, and a move to column 1
  // leaves the column out.
  if (row != 1 || column != 1) {
    AppendNumber(row, best);
    if (column != 1) {
      best.push_back(';');
      AppendNumber(column, best);
    }
  }
  best.push_back(kCup);
  if (!cursor_known_) return best;
  auto consider = [&best](const std::string& candidate) {
    if (candidate.size() < best.size()) best = candidate;
  };
  const int up = cursor_row_ - row;
  if (pending_wrap_) {
    // Only a return or an absolute move is sure to end the pending wrap.
    if (column == 1 && up == 0) consider(std::string(1, kReturnChar));
    if (column == 1 && up == -1) consider(std::string(1, kReturnChar) + "\n");
    return best;
  }
  if (up == 0) {
    if (column == cursor_column_) return {};
    std::string s;
    if (column == 1) consider(std::string(1, kReturnChar));
    if (column == cursor_column_ - 1) consider(std::string(1, kBackspaceChar));
    if (column > cursor_column_) {
      AppendCsi(column - cursor_column_, kCuf, s);
    } else {
      AppendCsi(cursor_column_ - column, kCub, s);
    }
    consider(s);
    s.clear();
    AppendCsi(column, kCha, s);
    consider(s);
    return best;
  }
  std::string vertical;
  if (up > 0) {
    AppendCsi(up, kCuu, vertical);
  } else {
    AppendCsi(-up, kCud, vertical);
  }
  // Vertical moves keep the column, so they suffice alone when it already matches. For column 1 a
  // return is put in front of them.
  if (column == cursor_column_) {
    consider(vertical);
    std::string s;
    AppendCsi(row, kVpa, s);
    consider(s);
  }
  if (column == 1) {
    // CR LF reaches the next row's start whether or not the tty adds a CR.
    if (up == -1) consider(std::string(1, kReturnChar) + "\n");
    consider(std::string(1, kReturnChar) + vertical);
  }
  return best;
}

void TerminalRenderer::SendVisibility(bool before_drawing, std::string& out) {
  // Render calls this before and after drawing, and the call that does not fit the wanted state
  // sends nothing. A wish of kUnset leaves the terminal's cursor as it is.
  if (wanted_visibility_ == sent_visibility_ || wanted_visibility_ == Visibility::kUnset) return;
  // Hidden before drawing, so that the cursor is not seen running about;
  // shown after it, where it is meant to stand.
  if (before_drawing && wanted_visibility_ == Visibility::kHidden) {
    out += kCursorHide;
    sent_visibility_ = Visibility::kHidden;
    hid_cursor_ = true;
  } else if (!before_drawing && wanted_visibility_ == Visibility::kShown) {
    out += kCursorShow;
    out += kCursorUnderline;
    sent_visibility_ = Visibility::kShown;
    set_shape_ = true;
  }
}

void TerminalRenderer::ComputeColourCodes(const ColourTable& colours) {
  for (int i = 0; i < 16; ++i) colour_codes_[i] = CodeOf(colours.Shown(static_cast<std::uint8_t>(i)));
}

TerminalRenderer::ColourCode TerminalRenderer::CodeOf(Rgb8 rgb) const {
  switch (options_.depth) {
    case ColourDepth::kTrueColour:
      // Packs red, green and blue from the high byte down, as AppendColour unpacks them: (170, 85,
      // 0) becomes 0xAA5500. At the other depths a code is a palette index instead, so it has
      // meaning just together with options_.depth.
      return (ColourCode{rgb.red} << 16) | (ColourCode{rgb.green} << 8) | ColourCode{rgb.blue};
    case ColourDepth::k256:
      return static_cast<ColourCode>(Nearest256(rgb));
    case ColourDepth::k16:
      break;
  }
  return static_cast<ColourCode>(Nearest16(rgb));
}

TerminalRenderer::Pen TerminalRenderer::PenOf(Attribute attribute) const {
  return Pen{colour_codes_[ForegroundOf(attribute)], colour_codes_[BackgroundOf(attribute)],
             BlinkOf(attribute)};
}

TerminalRenderer::ShownCell TerminalRenderer::Wanted(const Cell& cell) const {
  // Turning null into a space lets such a cell match an erased one, which then needs no bytes.
  return ShownCell{cell.ch == 0 ? kSpace : cell.ch, PenOf(cell.attr), true};
}

void TerminalRenderer::AppendColour(ColourCode code, bool foreground, std::string& out) const {
  switch (options_.depth) {
    case ColourDepth::kTrueColour:
      out += foreground ? "38;2;" : "48;2;";
      AppendNumber(static_cast<int>((code >> 16) & 0xFF), out);
      out.push_back(';');
      AppendNumber(static_cast<int>((code >> 8) & 0xFF), out);
      out.push_back(';');
      AppendNumber(static_cast<int>(code & 0xFF), out);
      return;
    case ColourDepth::k256:
      out += foreground ? "38;5;" : "48;5;";
      AppendNumber(static_cast<int>(code), out);
      return;
    case ColourDepth::k16:
      break;
  }
  // The PC colour order is not the ANSI one: PC 1 blue is ANSI 4, and so on.
  const int ansi = SwapColourOrder(code) & 7;
  // Code 1, for example, gives 30 + 4 = 34 as a foreground and 40 + 4 = 44 as a background. Codes
  // from 8 up take the bright bases, 90 and 100.
  const bool bright = code >= kFirstBrightColour;
  if (foreground) {
    AppendNumber((bright ? kAnsiBrightForeground : kAnsiForeground) + ansi, out);
  } else {
    AppendNumber((bright ? kAnsiBrightBackground : kAnsiBackground) + ansi, out);
  }
}

void TerminalRenderer::SetPen(const Pen& pen, std::string& out) {
  if (pen_known_ && pen == pen_) return;
  AppendPenChange(pen_known_ ? &pen_ : nullptr, pen, out);
  // Tells RestoreSequence that the rendition has to be reset at the end.
  sent_rendition_ = true;
  pen_ = pen;
  pen_known_ = true;
}

// Puts the whole change into one SGR sequence. In 16 colours, foreground 1 on background 0 from an
// unknown pen gives ESC [0;34;40m; from a pen that differs in the foreground alone it is ESC [34m.
// The reset has to come first, because it would wipe out colours set before it.
void TerminalRenderer::AppendPenChange(const Pen* from, const Pen& to, std::string& out) const {
  // Without this return an equal pen would produce ESC [m, which resets the rendition.
  if (from != nullptr && *from == to) return;
  out += kCsi;
  bool first = true;
  auto separate = [&] {
    if (!first) out.push_back(';');
    first = false;
  };
  if (from == nullptr) {
    // From an unknown state: everything off, then the colours in full.
    separate();
    out += kSgrReset;
    separate();
    AppendColour(to.foreground, true, out);
    separate();
    AppendColour(to.background, false, out);
    if (to.blink) {
      separate();
      out += kSgrBlink;
    }
  } else {
    if (to.foreground != from->foreground) {
      separate();
      AppendColour(to.foreground, true, out);
    }
    if (to.background != from->background) {
      separate();
      AppendColour(to.background, false, out);
    }
    if (to.blink != from->blink) {
      separate();
      out += to.blink ? kSgrBlink : kSgrNoBlink;
    }
  }
  out.push_back(kSgrEnd);
}

void TerminalRenderer::AppendGlyph(std::uint8_t ch, std::string& out) const {
  // RepaintRow weighs its gaps with this function too, so the lengths it compares are those of the
  // bytes really sent, with several bytes for a glyph outside ASCII in UTF-8.
  if (options_.utf8) {
    out += Cp437Utf8(ch);
  } else {
    out.push_back(static_cast<char>(Cp437SafeByte(ch)));
  }
}


}  // namespace console
