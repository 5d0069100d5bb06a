// The emulated VGA colour table: 256 registers of 6-bit red, green and
// blue, holding the VGA defaults at start. Every text colour is drawn
// through it: colour 0-15 goes through register 0, 1, 2, 3, 4, 5, 20, 7 or
// 56-63, so changing a register changes how every cell of that colour is
// shown. The terminal's own palette is never touched.
#pragma once

#include <array>
#include <cstdint>

namespace console {

inline constexpr int kColourRegisters = 256;
inline constexpr std::uint8_t kMaxComponent = 63;

struct Rgb6 {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb6&, const Rgb6&) = default;
};

// 8-bit-per-component colour as the terminal is given it.
struct Rgb8 {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb8&, const Rgb8&) = default;
};

class ColourTable {
 public:
  ColourTable();  // the VGA default values

  const Rgb6& Read(std::uint8_t index) const { return registers_[index]; }
  // Components are kept to 6 bits.
  void Write(std::uint8_t index, Rgb6 value);
  // The register through which text colour 0-15 is shown.
  static std::uint8_t RegisterOf(std::uint8_t text_colour);
  // The shown colour of text colour 0-15, in 8 bits per component.
  Rgb8 Shown(std::uint8_t text_colour) const;

  static Rgb6 DefaultValue(std::uint8_t index);
  static Rgb8 Widen(Rgb6 value);

 private:
  std::array<Rgb6, kColourRegisters> registers_{};
};

}  // namespace console
