// The output without a terminal (or on a dumb one): the glyphs and line
// breaks of the screen's events as plain text, no colours, no cursor
// motion, no bell.
#pragma once

#include <string>
#include <vector>

#include "console/model/screen.h"
#include "console/render/glyph_encoding.h"

namespace console {

void RenderPlainText(const std::vector<ScreenEvent>& events, const GlyphEncoding& glyphs,
                     std::string& out);

}  // namespace console
