// Code page 437: the PC's character set, as the glyph each byte shows in
// a text-mode cell. 0 shows blank, 1-31 and 127 their pictures (smileys,
// card suits, arrows, the house), 128-255 the accented letters, box
// drawing, shades, Greek and mathematical signs.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/model/control_chars.h"

namespace console {

// The Unicode code point of the glyph byte b shows.
char32_t Cp437CodePoint(std::uint8_t b);

// The glyph of byte b in UTF-8 (1 to 3 bytes; a view of a static table).
std::string_view Cp437Utf8(std::uint8_t b);

namespace detail {

// Printable ASCII stand-ins of similar look: for 0x00-0x1F, for 0x7F and
// for 0x80-0xFF (accents dropped, box drawing as + - | =, blocks and
// shades as #, Greek and mathematical signs as the nearest letter).
inline constexpr std::string_view kControlStandIns = " oov+++*#o#mfdd*><|!PS_|^v><L-^v";
inline constexpr char kDeleteStandIn = '^';
inline constexpr std::string_view kHighStandIns =
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"   // 0x80-0x9F
    "aiounNao?--//!<>###|++++++|+++++"   // 0xA0-0xBF
    "++++-++++++++=+++++++++++++#####"   // 0xC0-0xDF
    "aBGpSsutFOOd8fen=+><()/~o..vn2# ";  // 0xE0-0xFF

inline constexpr std::uint8_t kFirstPrintable = 0x20;
inline constexpr std::uint8_t kFirstHigh = 0x80;
inline constexpr std::uint8_t kLastC1 = 0x9F;

}  // namespace detail

// A printable ASCII character of similar look for byte b: b itself for
// printable ASCII, else its stand-in.
constexpr std::uint8_t Cp437AsciiLookAlike(std::uint8_t b) {
  if (b < detail::kFirstPrintable) return static_cast<std::uint8_t>(detail::kControlStandIns[b]);
  if (b == kDelete) return static_cast<std::uint8_t>(detail::kDeleteStandIn);
  if (b >= detail::kFirstHigh) {
    return static_cast<std::uint8_t>(detail::kHighStandIns[b - detail::kFirstHigh]);
  }
  return b;
}

// For a terminal that takes the raw code page 437 byte: the byte itself,
// except where the byte would be a control of the terminal (C0, DEL and
// the C1 range 0x80-0x9F that 8-bit terminals obey); there a printable
// ASCII stand-in of similar look.
constexpr std::uint8_t Cp437SafeByte(std::uint8_t b) {
  const bool control = b < detail::kFirstPrintable || b == kDelete ||
                       (b >= detail::kFirstHigh && b <= detail::kLastC1);
  return control ? Cp437AsciiLookAlike(b) : b;
}

}  // namespace console
