// The text cursor's two states: hidden, and the underline cursor at the
// foot of the cell (always that shape, whatever the terminal showed before).
#pragma once

#include "console/console.h"

namespace quickkeys::effects {

void HideCursor(console::Console& console);
void ShowCursor(console::Console& console);

}  // namespace quickkeys::effects
