// How the terminal renderer speaks to the display, decided once at start
// from the environment (locale, COLORTERM, TERM), the terminal's terminfo
// entry (read by console/posix/terminal_description.h) and the device.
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
  // An erase (ED, ECH) fills cells with the background in force (bce);
  // false: with the terminal's default colours, so that blank cells in
  // colour are written as spaces.
  bool back_colour_erase = true;
};

// What the decision reads of the terminfo entry that TERM names.
inline constexpr int kNoColours = -1;
struct TerminalEntry {
  bool found = false;              // TERM has an entry in a database here
  bool true_colour = false;        // the extended RGB or Tc capability
  int colours = kNoColours;        // colors, kNoColours where the entry has none
  bool back_colour_erase = false;  // bce
};

// True colour when COLORTERM is truecolor or 24bit. Then, on a PC/BBS
// terminal (IsPcTerminal) or where TERM has no entry, by the name: xterm's
// 256 colours when it names them ("256" in it), else the 16 ANSI colours.
// Otherwise by the entry: true colour for RGB or Tc, 256 colours for
// colors of 256 or more, else the 16 (colors#8 too: the bright ones are
// sent all the same).
ColourDepth ChooseColourDepth(std::string_view term, std::string_view colorterm,
                              const TerminalEntry& entry);

// The entry's bce where TERM has one; an erase in the background in force
// without one and on the PC/BBS terminals, which erase in the current
// attribute as the PC's own screen does (their entries, ansi and pcansi,
// leave bce out).
bool ChooseBackColourErase(std::string_view term, const TerminalEntry& entry);

// Reads the locale's character set and TERM (ReadLocaleEnvironment,
// charset.h) and COLORTERM, and takes TERM's terminfo entry as read;
// escapes as given, and never on a dumb terminal or without TERM.
RenderOptions RenderOptionsFromEnvironment(bool is_terminal, const TerminalEntry& entry);

// IsPlainTerminal for the TERM of the environment (read as the render
// options read it, LC_CTYPE set from the environment on the way).
bool PlainTerminalFromEnvironment();

}  // namespace console
