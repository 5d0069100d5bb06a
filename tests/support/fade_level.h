// The palette fade's arithmetic, stated once for the tests: at fade level
// 0 (black) to 63 (the saved colour) each component of a register is
// level * saved / 63, truncated.
#pragma once

#include <cstdint>

#include "console/model/colour_table.h"

namespace test_support {

inline constexpr int kFullFadeLevel = 63;

constexpr std::uint8_t AtFadeLevel(std::uint8_t saved, int level) {
  return static_cast<std::uint8_t>(level * saved / kFullFadeLevel);
}

constexpr console::Rgb6 AtFadeLevel(console::Rgb6 saved, int level) {
  return {AtFadeLevel(saved.red, level), AtFadeLevel(saved.green, level),
          AtFadeLevel(saved.blue, level)};
}

}  // namespace test_support
