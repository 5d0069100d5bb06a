// Every palette fade of the launcher waits this long after each of its steps.
#pragma once

#include <cstdint>

namespace quickkeys::launcher {

inline constexpr std::uint16_t kFadeStepMs = 20;

}  // namespace quickkeys::launcher
