// Code page 437 glyphs and the safe byte for each.
#include "console/model/cp437.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace console {
namespace {

TEST(Cp437, GlyphTable) {
  struct Case {
    std::uint8_t byte;
    const char* utf8;
  } cases[] = {
      {0x00, " "},      {0x01, "\u263A"}, {0x07, "\u2022"}, {0x0A, "\u25D9"}, {0x1B, "\u2190"},
      {0x1F, "\u25BC"}, {0x20, " "},      {'A', "A"},       {0x7F, "\u2302"}, {0x80, "\u00C7"},
      {0x9B, "\u00A2"}, {0xB0, "\u2591"}, {0xC4, "\u2500"}, {0xDB, "\u2588"}, {0xE1, "\u00DF"},
      {0xE6, "\u00B5"}, {0xFE, "\u25A0"}, {0xFF, "\u00A0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp437Utf8(c.byte), c.utf8) << int{c.byte};
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would never
  // end.
  for (int b = 0; b < 256; ++b) {
    const auto safe = Cp437SafeByte(static_cast<std::uint8_t>(b));
    EXPECT_TRUE(safe >= 0x20 && safe != 0x7F && !(safe >= 0x80 && safe <= 0x9F)) << b;
    // Bytes already in the allowed ranges must come back unchanged, so 0xE1 stays 0xE1; for the
    // others, such as 0x1B or 0x9B, the choice of substitute is left open.
    if (b >= 0xA0 || (b >= 0x20 && b < 0x7F)) {
      EXPECT_EQ(safe, b);
    }
  }
}

}  // namespace
}  // namespace console
