// The key read: keys from the terminal's keyboard, extended keys as two
// reads (0, then the BIOS scan code), with the break rules of the console.
// On a terminal the keys come one by one (raw-key mode) with the terminal's
// keypad transmit mode on; in line mode (no terminal, or a dumb one: keys
// from standard input, the terminal's modes untouched) they come a line at
// a time, and an empty line is Enter (line_ends.h).
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "console/console.h"
#include "console/input/key_decoder.h"
#include "console/input/line_ends.h"
#include "console/platform/signal_flags.h"

namespace console {

class Keyboard {
 public:
  // keys: where the bytes come from; console: the break rules, the repaint
  // after a resize, and the character set of the input; signal_flags: the
  // program's, whose resize the key read takes.
  Keyboard(Console& console, KeySource& keys, SignalFlags& signal_flags);

  // Waits for a key, without echo and without moving the cursor. An
  // extended key returns 0 and leaves its scan code for the next call.
  // Ends the program (ProgramExit) on a pending break, on a termination
  // request, and with exit code 255 when the input has ended.
  std::uint8_t ReadKeyChar();

 private:
  // The next decoded key, reading and waiting as needed.
  Key NextKey();
  // Decodes what a ReadByte returned (a byte, or the timeout or end of
  // the input finishing an open sequence) into queue_.
  void Take(int got);
  // In line mode, the rest of a line that has come (and the LF of a CR
  // LF), read with its key so that its end is not left for a tool started
  // on that key.
  void ReadRestOfLine();

  Console& console_;
  KeySource& keys_;
  SignalFlags& signal_flags_;
  KeyDecoder decoder_;
  std::deque<Key> queue_;          // decoded keys not yet read, in order typed
  std::vector<Key> decoded_;       // scratch for the decoder's output
  std::uint8_t pending_scan_ = 0;  // 0: no extended key pending
  bool line_mode_;
  std::uint32_t hand_overs_seen_ = 0;  // Console::hand_overs() at the last read
  LineEnds line_ends_;                 // of line mode
};

}  // namespace console
