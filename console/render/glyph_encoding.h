// How a cell's byte reaches the terminal as its code page 437 glyph: in
// UTF-8, or as one byte of the terminal's character set (by default the
// raw byte, with a printable stand-in wherever the raw byte would be a
// control of the terminal).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/render/charset.h"

namespace console {

class GlyphEncoding {
 public:
  explicit GlyphEncoding(bool utf8, const ByteCharset& charset = RawCp437Charset())
      : utf8_(utf8), bytes_(charset.glyph) {}

  void Append(std::uint8_t ch, std::string& out) const;
  // The number of bytes Append writes for ch.
  std::size_t Size(std::uint8_t ch) const;

 private:
  bool utf8_;
  std::array<std::uint8_t, 256> bytes_;  // where not UTF-8: the byte sent for each glyph
};

}  // namespace console
