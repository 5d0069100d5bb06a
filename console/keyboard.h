// The key read: keys from the terminal's keyboard, extended keys as two
// reads (0, then the BIOS scan code), with the break rules of the console.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "console/console.h"
#include "console/input/key_decoder.h"

namespace console {

class Keyboard {
 public:
  // keys: where the bytes come from; console: the break rules, the repaint
  // after a resize, and the character set of the input.
  Keyboard(Console& console, KeySource& keys);

  // Waits for a key, without echo and without moving the cursor. An
  // extended key returns 0 and leaves its scan code for the next call.
  // Ends the program (ProgramExit) on a pending break, on a termination
  // request, and with exit code 255 when the input has ended.
  std::uint8_t ReadKeyChar();

 private:
  // The next decoded key, reading and waiting as needed.
  Key NextKey();

  Console& console_;
  KeySource& keys_;
  KeyDecoder decoder_;
  std::deque<Key> queue_;          // decoded keys not yet read, in order typed
  std::vector<Key> decoded_;       // scratch for the decoder's output
  std::uint8_t pending_scan_ = 0;  // 0: no extended key pending
  // The code page 437 byte each input byte stands for (kNoKey: none).
  std::array<std::uint8_t, 256> key_bytes_;
};

}  // namespace console
