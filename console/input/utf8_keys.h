// UTF-8 as the keyboard sends it: the lead bytes of two, three and four
// bytes and the continuation bytes, and the code page 437 byte that shows
// a code point.
#pragma once

#include <cstdint>

namespace console {

inline constexpr std::uint8_t kUtf8ContinuationMask = 0xC0;
inline constexpr std::uint8_t kUtf8Continuation = 0x80;
// The first byte above ASCII: a lead or continuation byte in UTF-8.
inline constexpr std::uint8_t kFirstHighByte = 0x80;

// A lead byte: the bits it carries, the continuation bytes to come and the
// least code point of that length (shorter forms are overlong); false for
// a byte that leads nothing.
bool Utf8Lead(std::uint8_t b, char32_t& bits, std::uint8_t& remaining, char32_t& minimum);

// The code page 437 byte above 127 that shows code_point; false if none.
bool Cp437ByteOf(char32_t code_point, std::uint8_t& byte);

}  // namespace console
