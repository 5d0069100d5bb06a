// What the terminal should show for the model's cells, and which of the
// cells it shows already look that way.
#pragma once

#include "console/colour_encoding.h"
#include "console/screen.h"
#include "console/terminal_view.h"

namespace console {

// The model's cells as the terminal should show them with these colours.
void WantedCells(const Screen& screen, const TextColourCodes& codes, ScreenCells& wanted);

// A glyph the terminal shows as an empty cell.
inline bool IsBlankGlyph(std::uint8_t glyph) { return glyph == kSpace; }

// Whether a cell the terminal shows looks as the wanted one does.
inline bool LooksSame(const ShownCell& shown, const ShownCell& wanted) { return shown == wanted; }

}  // namespace console
