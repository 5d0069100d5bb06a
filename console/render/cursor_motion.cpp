#include "console/render/cursor_motion.h"

#include "console/render/control_sequences.h"

namespace console {

std::string CheapestMove(const TerminalCursor& from, int column, int row) {
  if (StandsAt(from, column, row)) return {};
  std::string best = std::string(kCsi);
  if (row != 1 || column != 1) {
    AppendNumber(row, best);
    if (column != 1) {
      best.push_back(';');
      AppendNumber(column, best);
    }
  }
  best.push_back(kCup);
  if (!from.known) return best;
  auto consider = [&best](const std::string& candidate) {
    if (candidate.size() < best.size()) best = candidate;
  };
  const std::string return_line_feed{static_cast<char>(kCarriageReturn),
                                     static_cast<char>(kLineFeed)};
  const int up = from.row - row;
  if (from.pending_wrap) {
    // Only a return or an absolute move is sure to end the pending wrap.
    if (column == 1 && up == 0) consider(std::string(1, static_cast<char>(kCarriageReturn)));
    if (column == 1 && up == -1) consider(return_line_feed);
    return best;
  }
  // Along the row from the cursor's column: a return, a backspace, a
  // relative or an absolute move; nothing where it stands in the column.
  auto along_row = [&from, column]() {
    std::string s;
    if (column == from.column) return s;
    if (column == 1) return std::string(1, static_cast<char>(kCarriageReturn));
    if (column == from.column - 1) return std::string(1, static_cast<char>(kBackspace));
    if (column > from.column) {
      AppendCsi(column - from.column, kCuf, s);
    } else {
      AppendCsi(from.column - column, kCub, s);
    }
    std::string absolute;
    AppendCsi(column, kCha, absolute);
    return absolute.size() < s.size() ? absolute : s;
  };
  if (up == 0) {
    consider(along_row());
    return best;
  }
  std::string vertical;
  if (up > 0) {
    AppendCsi(up, kCuu, vertical);
  } else {
    AppendCsi(-up, kCud, vertical);
  }
  std::string to_row;
  AppendCsi(row, kVpa, to_row);
  if (column == from.column) {
    consider(vertical);
    consider(to_row);
  }
  if (column == 1) {
    // CR LF reaches the next row's start whether or not the tty adds a CR.
    if (up == -1) consider(return_line_feed);
    consider(std::string(1, static_cast<char>(kCarriageReturn)) + vertical);
  }
  // To the row in the column, then along the row.
  if (column != from.column) {
    consider((to_row.size() < vertical.size() ? to_row : vertical) + along_row());
  }
  return best;
}

}  // namespace console
