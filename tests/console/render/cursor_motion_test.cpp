// The cursor moves as exact escapes: the shortest of the absolute and
// relative moves from where the cursor stands.
#include "console/render/cursor_motion.h"

#include <gtest/gtest.h>

#include <string>

namespace console {
namespace {

TEST(CheapestMove, ExactEscapes) {
  const TerminalCursor unknown{};
  auto at = [](int column, int row) { return TerminalCursor{true, column, row, false}; };
  auto wrapping = [](int column, int row) { return TerminalCursor{true, column, row, true}; };
  const struct {
    TerminalCursor from;
    int column;
    int row;
    std::string move;
  } cases[] = {
      {unknown, 1, 1, "\x1b[H"},
      {unknown, 5, 1, "\x1b[1;5H"},
      {unknown, 1, 7, "\x1b[7H"},
      {unknown, 10, 5, "\x1b[5;10H"},
      {at(10, 5), 10, 5, ""},
      {at(10, 5), 1, 5, "\r"},
      {at(10, 5), 9, 5, "\b"},
      {at(10, 5), 11, 5, "\x1b[C"},
      {at(10, 5), 12, 5, "\x1b[2C"},
      {at(10, 5), 3, 5, "\x1b[7D"},
      {at(70, 5), 5, 5, "\x1b[5G"},  // shorter than 65 back
      {at(10, 5), 10, 3, "\x1b[2A"},
      {at(10, 5), 10, 6, "\x1b[B"},
      {at(10, 25), 10, 3, "\x1b[3d"},  // shorter than 22 up
      {at(10, 5), 1, 6, "\r\n"},
      {at(10, 5), 1, 8, "\x1b[8H"},
      {at(10, 15), 1, 12, "\x1b[12H"},  // as long as a return and 3 up
      {at(34, 6), 33, 7, "\x1b[B\b"},
      {at(34, 9), 33, 11, "\x1b[2B\b"},
      {at(5, 20), 6, 19, "\x1b[A\x1b[C"},
      {at(44, 6), 32, 7, "\x1b[7;32H"},  // shorter than down and 12 back
      {at(20, 3), 22, 4, "\x1b[4;22H"},  // as long as down and 2 on
      // A pending wrap ends only by a return or an absolute move.
      {wrapping(80, 5), 1, 5, "\r"},
      {wrapping(80, 5), 1, 6, "\r\n"},
      {wrapping(80, 5), 79, 5, "\x1b[5;79H"},
      {wrapping(80, 5), 2, 6, "\x1b[6;2H"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheapestMove(c.from, c.column, c.row), c.move)
        << "from " << c.from.column << "," << c.from.row << (c.from.known ? "" : " (unknown)")
        << (c.from.pending_wrap ? " (wrap pending)" : "") << " to " << c.column << "," << c.row;
  }
}

}  // namespace
}  // namespace console
