// The control characters that the console's writing rules, the colour-code
// writer, the key decoder and the file readers give a meaning to.
#pragma once

#include <cstdint>

namespace console {

inline constexpr std::uint8_t kNul = 0x00;
inline constexpr std::uint8_t kBell = 0x07;
inline constexpr std::uint8_t kBackspace = 0x08;
inline constexpr std::uint8_t kTab = 0x09;
inline constexpr std::uint8_t kLineFeed = 0x0A;
inline constexpr std::uint8_t kFormFeed = 0x0C;
inline constexpr std::uint8_t kCarriageReturn = 0x0D;
inline constexpr std::uint8_t kShiftOut = 0x0E;
inline constexpr std::uint8_t kEscape = 0x1B;
inline constexpr std::uint8_t kSpace = 0x20;
inline constexpr std::uint8_t kDelete = 0x7F;

}  // namespace console
