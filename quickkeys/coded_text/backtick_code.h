// The backtick codes of coded strings: a backtick and one code character,
// and after the background code one more (its colour digit). The writer
// carries the codes out; the centring measures a text without them.
#pragma once

#include <cstdint>

namespace quickkeys::coded_text {

inline constexpr std::uint8_t kBacktick = 0x60;
// The background code. The writer takes it in lower case only; the
// measure skips a third character after it in either case, so a backtick,
// "R" and one more character measure as nothing but show that character.
inline constexpr std::uint8_t kCodeBackground = 'r';

}  // namespace quickkeys::coded_text
