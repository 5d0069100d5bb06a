// How the terminal renderer speaks to the display, decided once at start
// from the environment (locale, COLORTERM, TERM) and the device.
#pragma once

namespace console {

enum class ColourDepth { kTrueColour, k256, k16 };

struct RenderOptions {
  bool escapes = true;  // false: plain text, characters and line breaks only
  bool utf8 = true;     // glyphs as UTF-8 (else the raw code page 437 byte)
  ColourDepth depth = ColourDepth::kTrueColour;
};

// Reads the locale's character set, COLORTERM and TERM; escapes as given.
RenderOptions RenderOptionsFromEnvironment(bool is_terminal);

}  // namespace console
