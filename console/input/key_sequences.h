// The escape sequences the keys of terminals send, as sorted tables with
// their BIOS scan codes (xterm, VT220, rxvt, the Linux console, st, the
// keypad in application mode), and the key of one complete sequence. The
// state machine that finds where a sequence ends is key_decoder.h.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/input/key_decoder.h"

namespace console {

// What follows ESC in the two kinds of key sequence.
inline constexpr std::uint8_t kCsiIntroducer = '[';  // ESC [
inline constexpr std::uint8_t kSs3Introducer = 'O';  // ESC O

// Modifier bits, as xterm counts them in its modifier parameter (value 1 +
// bits). Meta is taken as Alt.
enum Modifier : std::uint8_t {
  kNone = 0,
  kShift = 1,
  kAlt = 2,
  kCtrl = 4,
  kMeta = 8,
};
inline constexpr unsigned kMaxModifierParameter = 16;

// The key of one complete sequence given without its ESC ("[A", "[15;2~",
// "O5P", "[[A", "[2^", ...), with the modifiers known beside it; false for
// an unknown one.
bool DecodeSequence(std::string_view sequence, unsigned modifiers, Key& key);

// Alt with a letter or digit (ESC and the character): the key's scan code;
// false for any other character.
bool AltCharacterScan(std::uint8_t c, std::uint8_t& scan);

}  // namespace console
