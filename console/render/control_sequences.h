// The terminal's control sequences that the renderer sends, named for what
// they do, and the helpers that spell out their numbers.
#pragma once

#include <string>
#include <string_view>

// The single control characters (bell, backspace, return, line feed) are
// the model's: sent as static_cast<char>(kBell) and the like.
#include "console/model/control_chars.h"

namespace console {

inline constexpr std::string_view kCsi = "\x1b[";
inline constexpr std::string_view kResetScrollRegion = "\x1b[r";  // DECSTBM, whole screen
inline constexpr std::string_view kOriginModeOff = "\x1b[?6l";    // DECOM: rows count from the top
inline constexpr std::string_view kAutowrapOn = "\x1b[?7h";       // DECAWM
inline constexpr std::string_view kEraseDisplay = "\x1b[2J";      // ED 2, in the background colour
inline constexpr std::string_view kCursorHide = "\x1b[?25l";      // DECTCEM
inline constexpr std::string_view kCursorShow = "\x1b[?25h";
inline constexpr std::string_view kCursorUnderline = "\x1b[3 q";     // DECSCUSR: blinking underline
inline constexpr std::string_view kCursorShapeDefault = "\x1b[0 q";  // DECSCUSR: the terminal's own
inline constexpr std::string_view kRenditionDefault = "\x1b[0m";     // SGR 0
// Keypad transmit mode: cursor keys (DECCKM) and keypad (DECKPAM) in
// application mode, and both back in normal mode (DECKPNM).
inline constexpr std::string_view kKeypadTransmitOn = "\x1b[?1h\x1b=";
inline constexpr std::string_view kKeypadTransmitOff = "\x1b[?1l\x1b>";
// Bracketed paste mode: a paste comes between ESC [ 200 ~ and ESC [ 201 ~.
inline constexpr std::string_view kBracketedPasteOn = "\x1b[?2004h";
inline constexpr std::string_view kBracketedPasteOff = "\x1b[?2004l";

// The Linux console's palette: entry n (one hex digit, ANSI colour order)
// set to rr gg bb (hex) after kPaletteSet; all 16 entries back to the
// kernel's default palette (what setvtrgb sets) by kPaletteReset.
inline constexpr std::string_view kPaletteSet = "\x1b]P";
inline constexpr std::string_view kPaletteReset = "\x1b]R";

inline constexpr char kSgrEnd = 'm';
inline constexpr char kCup = 'H';  // cursor position
inline constexpr char kCuu = 'A';  // cursor up
inline constexpr char kCud = 'B';  // cursor down
inline constexpr char kCuf = 'C';  // cursor forward
inline constexpr char kCub = 'D';  // cursor back
inline constexpr char kCha = 'G';  // cursor to column
inline constexpr char kVpa = 'd';  // cursor to row
inline constexpr char kEch = 'X';  // erase characters, cursor stays

void AppendNumber(int n, std::string& out);
// CSI n final, with n left out where it is 1 (the default).
void AppendCsi(int n, char final, std::string& out);

}  // namespace console
