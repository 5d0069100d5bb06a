/*
 * Turns model events into terminal output in the order they happened, until a clear of the screen
 * hands the rest to the caller. The position is tracked here across calls, in the model's
 * coordinates, and cursor moves are sent as differences from it. Pens go through the painter, but
 * glyphs and moves are appended straight to its output, so the painter's view does not learn the
 * cursor's position; StartScreen marks it unknown when screen mode begins.
 */
#include "console/render/stream_placement.h"

#include <string_view>

#include "console/render/control_sequences.h"

namespace console {

namespace {

constexpr std::string_view kStreamLineFeed = "\n";  // the tty passes it on unchanged
constexpr std::string_view kStreamWrap = "\r\n";

}  // namespace

std::size_t StreamPlacement::Render(const std::vector<ScreenEvent>& events,
                                    const TextColourCodes& codes, ViewPainter& painter) {
  std::string& out = painter.out();
  for (std::size_t i = 0; i < events.size(); ++i) {
    const ScreenEvent& e = events[i];
    switch (e.kind) {
      case ScreenEvent::Kind::kGlyph:
        painter.SetPen(codes.PenOf(e.attr));
        painter.encoding().glyphs.Append(e.ch, out);
        column_ = e.column + 1;  // from column 80 a wrap event follows
        row_ = e.row;
        break;
      case ScreenEvent::Kind::kBell:
        out.push_back(static_cast<char>(kBell));
        break;
      case ScreenEvent::Kind::kBackspace:
        out.push_back(static_cast<char>(kBackspace));
        column_ = e.column;
        break;
      case ScreenEvent::Kind::kCarriageReturn:
        out.push_back(static_cast<char>(kCarriageReturn));
        column_ = 1;
        break;
      case ScreenEvent::Kind::kLineFeed:
        out += kStreamLineFeed;
        row_ = e.row;
        break;
      case ScreenEvent::Kind::kWrap:
        out += kStreamWrap;
        column_ = 1;
        row_ = e.row;
        break;
      case ScreenEvent::Kind::kClearToLineEnd:
        // Must precede the clear, which uses the pen in force; blink is dropped, as a terminal's
        // own erase would not give it.
        painter.SetPen(ErasedPen(codes.PenOf(e.attr)));
        ClearToLineEnd(e.column, painter);
        break;
      case ScreenEvent::Kind::kMoveCursor:
        Move(e.column, e.row, out);
        break;
      case ScreenEvent::Kind::kClearScreen:
        return i;
    }
  }
  return events.size();
}

void StreamPlacement::ClearToLineEnd(int column, ViewPainter& painter) {
  std::string& out = painter.out();
  if (painter.encoding().back_colour_erase) {
    // ECH leaves the cursor in place: from column 75 it erases 6 cells, 75 to 80.
    AppendCsi(kColumns + 1 - column, kEch, out);
    return;
  }
  // An erase would show the terminal's default colours: spaces in the pen,
  // to the last column the terminal shows, then back to the column (the
  // return also ends a wrap pending in the terminal's last column).
  const int last = painter.encoding().size.VisibleColumns();
  if (column > last) return;
  out.append(static_cast<std::size_t>(last + 1 - column), static_cast<char>(kSpace));
  out.push_back(static_cast<char>(kCarriageReturn));
  // Skipped for column 1, since terminals take a count of 0 as 1. With 80 visible columns,
  // clearing from 78 writes 3 spaces, returns, then moves right 77.
  if (column > 1) AppendCsi(column - 1, kCuf, out);
}

void StreamPlacement::Move(int column, int row, std::string& out) {
  if (row < row_) AppendCsi(row_ - row, kCuu, out);
  if (row > row_) AppendCsi(row - row_, kCud, out);
  // A return is one byte, shorter than a CUB sequence, and leaves the row alone.
  if (column == 1 && column_ != 1) {
    out.push_back(static_cast<char>(kCarriageReturn));
  } else if (column > column_) {
    AppendCsi(column - column_, kCuf, out);
  } else if (column < column_) {
    AppendCsi(column_ - column, kCub, out);
  }
  column_ = column;
  row_ = row;
}

}  // namespace console
