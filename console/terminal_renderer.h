// Brings the real terminal in line with the screen model. It remembers
// what the terminal shows (cells with their shown colours, cursor, the
// colours and modes last sent) and produces the fewest bytes that make the
// terminal show what the model holds.
//
// Until the first clear of the screen, output is a stream that continues
// at the terminal's cursor and scrolls like any command's output; from the
// first clear on, the 80 x 25 screen is the top-left corner of the terminal
// and is kept by difference.
#pragma once

#include <string>

#include "console/colour_table.h"
#include "console/render_options.h"
#include "console/screen.h"
#include "console/terminal.h"

namespace console {

class TerminalRenderer {
 public:
  explicit TerminalRenderer(const RenderOptions& options);

  // Appends to out the bytes that bring the terminal in line with the
  // screen (its cells, cursor and journal of events, which it consumes) and
  // the colour table; size is the terminal's present size.
  void Render(Screen& screen, const ColourTable& colours, TerminalSize size, std::string& out);

  // The terminal may show anything now (a child ran, or it was resized):
  // the next render repaints from scratch and resets what it needs.
  void Invalidate();

  // Cursor visibility and shape, sent with the next render.
  void SetCursorVisible(bool visible);

 private:
  RenderOptions options_;
};

}  // namespace console
