// Upper-casing where letters are compared without regard to case: a to z
// become A to Z, every other byte stays as it is (no locale is consulted).
#pragma once

#include <cstdint>

namespace console {

constexpr std::uint8_t AsciiUpper(std::uint8_t c) {
  return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
}

constexpr char AsciiUpper(char c) {
  return static_cast<char>(AsciiUpper(static_cast<std::uint8_t>(c)));
}

}  // namespace console
