// How the terminal renderer speaks to the display, decided once at start
// from the environment (locale, COLORTERM, TERM) and the device.
#pragma once

#include <string_view>

#include "console/render/charset.h"

namespace console {

enum class ColourDepth { kTrueColour, k256, k16 };

struct RenderOptions {
  bool escapes = true;  // false: plain text, characters and line breaks only
  bool utf8 = true;     // glyphs as UTF-8 (else one byte each, from charset)
  ColourDepth depth = ColourDepth::kTrueColour;
  // Where utf8 is false: the byte each glyph is sent as and the keyboard's
  // bytes read back (default: the raw code page 437 byte).
  ByteCharset charset = RawCp437Charset();
  // Keypad transmit mode may be switched on for a program that reads keys
  // (not on the Linux console and the PC/BBS terminals: KeypadTransmitFor).
  bool keypad_transmit = false;
  // Bracketed paste mode may be switched on for a program that reads keys
  // (BracketedPasteFor).
  bool bracketed_paste = false;
  // The keyboard's bytes 0x9B and 0x8F are the terminal's 8-bit CSI and
  // SS3, not characters (KeysHaveC1Controls).
  bool c1_keys = false;

  // The Linux console (IsLinuxConsole): cells are drawn in the fixed 16
  // colours, one per colour number (bright ones by bold, as that console
  // has them), and the colour table is shown through the console's own
  // palette (console_palette.h). The depth is then always 16 colours.
  bool linux_console = false;
};

// True colour when COLORTERM is truecolor or 24bit, xterm's 256 colours
// when TERM names them ("256" in it), the 16 ANSI colours otherwise.
ColourDepth ChooseColourDepth(std::string_view term, std::string_view colorterm);

// Reads the locale's character set and TERM (ReadLocaleEnvironment,
// charset.h) and COLORTERM; escapes as given, and never on a dumb terminal
// or without TERM.
RenderOptions RenderOptionsFromEnvironment(bool is_terminal);

// IsPlainTerminal for the TERM of the environment (read as the render
// options read it, LC_CTYPE set from the environment on the way).
bool PlainTerminalFromEnvironment();

}  // namespace console
