// The PC text attribute byte: bits 0-3 foreground, bits 4-6 background,
// bit 7 blink; and the sixteen colour numbers of the PC text palette.
#pragma once

#include <cstdint>

namespace console {

using Attribute = std::uint8_t;

inline constexpr Attribute kForegroundMask = 0x0F;
inline constexpr Attribute kBackgroundMask = 0x70;
inline constexpr Attribute kBlinkBit = 0x80;
inline constexpr Attribute kLightGreyOnBlack = 0x07;
// A foreground value of this or more asks for blink (value mod 16 is the colour).
inline constexpr std::uint8_t kBlinkingColourBase = 16;

enum Colour : std::uint8_t {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kLightGrey = 7,
  kDarkGrey = 8,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kWhite = 15,
};

constexpr std::uint8_t ForegroundOf(Attribute a) { return a & kForegroundMask; }
constexpr std::uint8_t BackgroundOf(Attribute a) { return (a & kBackgroundMask) >> 4; }
constexpr bool BlinkOf(Attribute a) { return (a & kBlinkBit) != 0; }
constexpr Attribute MakeAttribute(std::uint8_t fg, std::uint8_t bg, bool blink = false) {
  return static_cast<Attribute>((fg & kForegroundMask) | ((bg & 7) << 4) | (blink ? kBlinkBit : 0));
}

}  // namespace console
