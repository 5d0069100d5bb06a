#include "console/render/plain_text.h"

#include "console/render/control_sequences.h"

namespace console {

void RenderPlainText(const std::vector<ScreenEvent>& events, const GlyphEncoding& glyphs,
                     std::string& out) {
  for (const ScreenEvent& e : events) {
    switch (e.kind) {
      case ScreenEvent::Kind::kGlyph:
        glyphs.Append(e.ch, out);
        break;
      case ScreenEvent::Kind::kLineFeed:
      case ScreenEvent::Kind::kWrap:
        out.push_back(static_cast<char>(kLineFeed));
        break;
      default:
        break;  // no bell, no cursor motion, no clearing in plain text
    }
  }
}

}  // namespace console
