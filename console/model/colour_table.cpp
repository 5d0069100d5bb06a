#include "console/model/colour_table.h"

namespace console {

namespace {

// The attribute controller's default mapping of text colours to registers.
constexpr std::array<std::uint8_t, 16> kTextColourRegister = {0,  1,  2,  3,  4,  5,  20, 7,
                                                              56, 57, 58, 59, 60, 61, 62, 63};

constexpr std::uint8_t kTwoThirds = 42;
constexpr std::uint8_t kOneThird = 21;

}  // namespace

// Registers 0-63 hold the 64 EGA colours (bits: 0 blue, 1 green, 2 red at
// two thirds; 3 blue, 4 green, 5 red at one third); the higher registers
// repeat that table.
Rgb6 ColourTable::DefaultValue(std::uint8_t index) {
  const unsigned i = index & 0x3F;
  auto level = [i](unsigned strong_bit, unsigned weak_bit) {
    return static_cast<std::uint8_t>(((i >> strong_bit) & 1) * kTwoThirds +
                                     ((i >> weak_bit) & 1) * kOneThird);
  };
  return Rgb6{level(2, 5), level(1, 4), level(0, 3)};
}

Rgb8 ColourTable::Widen(Rgb6 v) {
  auto widen = [](std::uint8_t c) { return static_cast<std::uint8_t>((c << 2) | (c >> 4)); };
  return Rgb8{widen(v.red), widen(v.green), widen(v.blue)};
}

ColourTable::ColourTable() {
  for (std::size_t i = 0; i < registers_.size(); ++i) {
    registers_[i] = DefaultValue(static_cast<std::uint8_t>(i));
  }
}

void ColourTable::Write(std::uint8_t index, Rgb6 value) {
  registers_[index] = Rgb6{static_cast<std::uint8_t>(value.red & kMaxComponent),
                           static_cast<std::uint8_t>(value.green & kMaxComponent),
                           static_cast<std::uint8_t>(value.blue & kMaxComponent)};
}

std::uint8_t ColourTable::RegisterOf(std::uint8_t text_colour) {
  return kTextColourRegister[text_colour & 0x0F];
}

Rgb8 ColourTable::Shown(std::uint8_t text_colour) const {
  return Widen(registers_[RegisterOf(text_colour)]);
}

}  // namespace console
