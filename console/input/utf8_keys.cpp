#include "console/input/utf8_keys.h"

#include "console/model/cp437.h"

namespace console {

bool Utf8Lead(std::uint8_t b, char32_t& bits, std::uint8_t& remaining, char32_t& minimum) {
  if (b >= 0xC2 && b <= 0xDF) {
    bits = b & 0x1Fu, remaining = 1, minimum = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    bits = b & 0x0Fu, remaining = 2, minimum = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    bits = b & 0x07u, remaining = 3, minimum = 0x10000;
  } else {
    return false;
  }
  return true;
}

bool Cp437ByteOf(char32_t code_point, std::uint8_t& byte) {
  for (unsigned b = kFirstHighByte; b <= 0xFF; ++b) {
    if (Cp437CodePoint(static_cast<std::uint8_t>(b)) == code_point) {
      byte = static_cast<std::uint8_t>(b);
      return true;
    }
  }
  return false;
}

}  // namespace console
