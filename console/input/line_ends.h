// The line ends of keys typed in line mode, where the terminal's own line
// editing (or a file) hands the program whole lines: Enter arrives as LF
// through the terminal's ICRNL, and a file's lines may end in CR LF or a
// lone CR. A line end that ends an empty line stands for Enter (CR, the
// code Enter has in raw-key mode); one that ends a line of keys only ends
// that line, being the Enter that sent it. The LF of CR LF belongs to the
// CR.
#pragma once

#include <cstdint>

namespace console {

class LineEnds {
 public:
  // Takes input byte b: true with the byte to decode in key, false when b
  // is only the end of a line.
  bool Take(std::uint8_t b, std::uint8_t& key);
  // Keys of a line not ended yet have been taken, or a CR that an LF may
  // still follow.
  bool LineOpen() const { return state_ != State::kLineStart; }

 private:
  enum class State : std::uint8_t {
    kLineStart,  // nothing taken yet, or a line ended by LF
    kAfterCr,    // a line ended by CR: an LF next belongs to it
    kInLine,     // keys taken since the last line end
  };
  State state_ = State::kLineStart;
};

}  // namespace console
