// The PC numbers its eight base colours blue-first (0 black, 1 blue, 2 green,
// 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey), ANSI red-first (0 black,
// 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white). Swapping
// blue and red is its own inverse, so one table turns either order into the
// other; the bright colours 8-15 keep the same offset in both orders.
#pragma once

#include <array>
#include <cstdint>

namespace console {

inline constexpr std::array<std::uint8_t, 8> kPcAnsiColourOrder = {0, 4, 2, 6, 1, 5, 3, 7};

// A colour 0-15 in the other order.
constexpr std::uint8_t SwapColourOrder(std::uint8_t colour) {
  return static_cast<std::uint8_t>((colour & 8) | kPcAnsiColourOrder[colour & 7]);
}

static_assert([] {
  for (std::uint8_t c = 0; c < 16; ++c) {
    if (SwapColourOrder(SwapColourOrder(c)) != c) return false;
  }
  return true;
}());

}  // namespace console
