// How a program ends: every way out (normal end, break, signal, fatal
// error) throws ProgramExit, which main catches and returns as the exit
// code, so that the terminal's modes are put back by the destructors on
// the way out.
#pragma once

#include <cstdint>

namespace console {

inline constexpr std::uint8_t kExitNormal = 0;
inline constexpr std::uint8_t kExitBreak = 255;

struct ProgramExit {
  std::uint8_t code;
};

}  // namespace console
