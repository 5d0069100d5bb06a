// What the terminal should show for the model's cells, and which of the
// cells it shows already look that way.
#pragma once

#include "console/model/screen.h"
#include "console/render/colour_encoding.h"
#include "console/render/terminal_view.h"

namespace console {

// The model's cells as the terminal should show them with these colours.
void WantedCells(const Screen& screen, const TextColourCodes& codes, ScreenCells& wanted);

// The glyphs that show an empty cell: space, 0 and 0xFF (the blank of
// code page 437).
inline constexpr std::uint8_t kBlankFF = 0xFF;
inline bool IsBlankGlyph(std::uint8_t glyph) {
  return glyph == kSpace || glyph == kNul || glyph == kBlankFF;
}

// A cell that shows nothing but its background: a blank glyph, or any
// glyph drawn in its background's colour (as every cell is while the
// palette is black). Its foreground colour and blink are not seen.
inline bool LooksBlank(const ShownCell& cell) {
  return IsBlankGlyph(cell.glyph) || cell.pen.foreground == cell.pen.background;
}

// Whether a cell the terminal shows looks as the wanted one does: two
// blank-looking cells by their backgrounds alone, any other by glyph and
// pen.
inline bool LooksSame(const ShownCell& shown, const ShownCell& wanted) {
  if (!shown.known) return false;
  const bool blank = LooksBlank(wanted);
  if (blank != LooksBlank(shown)) return false;
  if (blank) return shown.pen.background == wanted.pen.background;
  return shown.glyph == wanted.glyph && shown.pen == wanted.pen;
}

}  // namespace console
