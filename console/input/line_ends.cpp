/*
 * Filters line-mode input byte by byte, remembering only how the previous byte left the line.
 */
#include "console/input/line_ends.h"

#include "console/model/control_chars.h"

namespace console {

bool LineEnds::Take(std::uint8_t b, std::uint8_t& key) {
  const State before = state_;
  if (b == kLineFeed && before == State::kAfterCr) {
    // Leaving kAfterCr lets a second LF count as an empty line: a, CR, LF, LF gives a, then one
    // Enter.
    state_ = State::kLineStart;
    return false;
  }
  if (b == kLineFeed || b == kCarriageReturn) {
    state_ = b == kCarriageReturn ? State::kAfterCr : State::kLineStart;
    key = kCarriageReturn;
    // key is already overwritten with CR even when this returns false.
    return before != State::kInLine;
  }
  state_ = State::kInLine;
  key = b;
  return true;
}

}  // namespace console
