// The output before the first clear of the screen: a stream that continues
// at the terminal's cursor and scrolls like any command's output. Glyphs,
// bell, backspace, return and line feed are passed on as they happened;
// the model's cursor moves become moves relative to the stream's position,
// since the stream's rows are wherever the terminal has them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "console/model/screen.h"
#include "console/render/colour_encoding.h"
#include "console/render/glyph_encoding.h"
#include "console/render/terminal_view.h"

namespace console {

class StreamPlacement {
 public:
  // Renders events as a stream up to the first clear of the screen;
  // returns that clear's index (events.size() when there is none).
  std::size_t Render(const std::vector<ScreenEvent>& events, const TextColourCodes& codes,
                     ViewPainter& painter);

 private:
  void Move(int column, int row, std::string& out);
  // Blanks the cells from column to the line's end in the pen in force;
  // the cursor stays.
  void ClearToLineEnd(int column, ViewPainter& painter);

  // The model's cursor as the stream has followed it.
  int column_ = 1;
  int row_ = 1;
};

}  // namespace console
