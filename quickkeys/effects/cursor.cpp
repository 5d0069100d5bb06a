#include "quickkeys/effects/cursor.h"

namespace quickkeys::effects {

// The renderer sends DECTCEM off for a hidden cursor, and DECTCEM on with
// the underline shape (DECSCUSR) for a shown one.
void HideCursor(console::Console& console) { console.SetCursorVisible(false); }
void ShowCursor(console::Console& console) { console.SetCursorVisible(true); }

}  // namespace quickkeys::effects
