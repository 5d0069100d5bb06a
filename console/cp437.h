// Code page 437: the PC's character set, as the glyph each byte shows in
// a text-mode cell. 0 shows blank, 1-31 and 127 their pictures (smileys,
// card suits, arrows, the house), 128-255 the accented letters, box
// drawing, shades, Greek and mathematical signs.
#pragma once

#include <cstdint>
#include <string_view>

namespace console {

// The Unicode code point of the glyph byte b shows.
char32_t Cp437CodePoint(std::uint8_t b);

// The glyph of byte b in UTF-8 (1 to 3 bytes; a view of a static table).
std::string_view Cp437Utf8(std::uint8_t b);

// For a terminal that takes the raw code page 437 byte: the byte itself,
// except where the byte would be a control of the terminal (C0, DEL and
// the C1 range 0x80-0x9F that 8-bit terminals obey); there a printable
// ASCII stand-in of similar look.
std::uint8_t Cp437SafeByte(std::uint8_t b);

}  // namespace console
