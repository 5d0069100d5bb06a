// How a colour reaches the terminal: as true colour, as the nearest of
// xterm's 256 colours, or as the nearest of the 16 VGA colours; and the
// SGR sequences that change the terminal's drawing colours (its pen).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/model/attribute.h"
#include "console/model/colour_table.h"
#include "console/render/render_options.h"

namespace console {

// A colour as the terminal is given it: 0xRRGGBB in true-colour mode, an
// xterm index 0-255, or a PC colour number 0-15.
using ColourCode = std::uint32_t;

// The drawing colours of the terminal (SGR state) or of a cell.
struct Pen {
  ColourCode foreground = 0;
  ColourCode background = 0;
  bool blink = false;
  friend bool operator==(const Pen&, const Pen&) = default;
};

// The nearest colour of the xterm 256-colour palette (cube or grey ramp).
int Nearest256(Rgb8 colour);
// The nearest of the 16 VGA default colours, as a PC colour number.
int Nearest16(Rgb8 colour);

ColourCode EncodeColour(Rgb8 colour, ColourDepth depth);

// The codes of the sixteen text colours as the colour table shows them now.
class TextColourCodes {
 public:
  void Update(const ColourTable& colours, ColourDepth depth);
  // Each text colour as its own colour number, 0-15, whatever the colour
  // table holds (where the terminal's palette shows the table).
  void SetColourNumbers();
  Pen PenOf(Attribute attribute) const {
    return Pen{codes_[ForegroundOf(attribute)], codes_[BackgroundOf(attribute)],
               BlinkOf(attribute)};
  }
  friend bool operator==(const TextColourCodes&, const TextColourCodes&) = default;

 private:
  std::array<ColourCode, 16> codes_{};
};

// How the 16 colours spell a bright foreground: ANSI's SGR 90-97, each a
// colour of its own; or the Linux console's, where 90-97 set bold and
// 30-37 leave bold on, so that a normal foreground after a bright one also
// needs bold off (22), or everything off (0) and the pen anew where that
// is shorter. Backgrounds take 40-47 only there (100-107 are the same).
enum class BrightForeground : std::uint8_t { kAnsi, kBold };

// The SGR sequence from pen *from (nullptr: unknown) to pen to; nothing
// when they are the same.
void AppendPenChange(const Pen* from, const Pen& to, ColourDepth depth, BrightForeground bright,
                     std::string& out);

}  // namespace console
