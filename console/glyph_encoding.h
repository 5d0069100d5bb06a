// How a cell's byte reaches the terminal as its code page 437 glyph: in
// UTF-8, or as the raw byte with a printable stand-in wherever the raw
// byte would be a control of the terminal.
#pragma once

#include <cstdint>
#include <string>

namespace console {

class GlyphEncoding {
 public:
  explicit GlyphEncoding(bool utf8) : utf8_(utf8) {}

  void Append(std::uint8_t ch, std::string& out) const;
  // The number of bytes Append writes for ch.
  std::size_t Size(std::uint8_t ch) const;

 private:
  bool utf8_;
};

}  // namespace console
