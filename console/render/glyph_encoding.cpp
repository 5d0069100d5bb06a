/*
 * Append and Size branch alike on utf8_, so a change to one needs the other to keep byte counts
 * true.
 */
#include "console/render/glyph_encoding.h"

#include "console/model/cp437.h"

namespace console {

void GlyphEncoding::Append(std::uint8_t ch, std::string& out) const {
  if (utf8_) {
    out += Cp437Utf8(ch);
  } else {
    out.push_back(static_cast<char>(bytes_[ch]));
  }
}

std::size_t GlyphEncoding::Size(std::uint8_t ch) const { return utf8_ ? Cp437Utf8(ch).size() : 1; }

}  // namespace console
