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
  if (up == 0) {
    std::string s;
    if (column == 1) consider(std::string(1, static_cast<char>(kCarriageReturn)));
    if (column == from.column - 1) consider(std::string(1, static_cast<char>(kBackspace)));
    if (column > from.column) {
      AppendCsi(column - from.column, kCuf, s);
    } else {
      AppendCsi(from.column - column, kCub, s);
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
  if (column == from.column) {
    consider(vertical);
    std::string s;
    AppendCsi(row, kVpa, s);
    consider(s);
  }
  if (column == 1) {
    // CR LF reaches the next row's start whether or not the tty adds a CR.
    if (up == -1) consider(return_line_feed);
    consider(std::string(1, static_cast<char>(kCarriageReturn)) + vertical);
  }
  return best;
}

}  // namespace console
