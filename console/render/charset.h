// The terminal's character set: how a cell's code page 437 byte is sent
// and how the keyboard's bytes are read back, decided once at start from
// the locale and TERM (read by console/posix/terminal_environment.h; the
// decisions here are pure).
//
// - UTF-8 when the locale's codeset is UTF-8, or, where the locale the
//   variables name is not installed, when the first set of LC_ALL,
//   LC_CTYPE and LANG names a UTF-8 codeset ("en_US.UTF-8", "x.utf8").
// - The raw code page 437 byte on a PC/BBS terminal (IsPcTerminal) or in
//   a locale whose codeset is code page 437 itself. Bytes 0x80-0x9F go
//   out raw only to the PC/BBS terminals that show them as glyphs
//   (ShowsC1AsGlyphs); elsewhere a terminal may take them for C1 controls,
//   and they become ASCII look-alikes.
// - Otherwise the locale's character set through iconv(3) with
//   transliteration, one byte per cell so that the layout holds; what has
//   no single printable byte there becomes an ASCII look-alike.
//
// No byte of a cell is ever sent as a control of the terminal (C0, DEL,
// and C1 where the terminal may have it).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/model/cp437.h"

namespace console {

enum class CharsetKind : std::uint8_t {
  kUtf8,       // each glyph as its Unicode character in UTF-8
  kCp437,      // the raw code page 437 byte (C0, DEL and 0x80-0x9F stood in)
  kPcCp437,    // the raw byte on a PC/BBS terminal, 0x80-0x9F too (C0, DEL stood in)
  kConverted,  // a byte of the locale's character set
};

// What the decision reads; a variable that is unset is empty.
struct LocaleEnvironment {
  bool locale_found = false;  // setlocale(LC_CTYPE, "") found the named locale
  std::string codeset;        // nl_langinfo(CODESET) after it
  std::string lc_all;
  std::string lc_ctype;
  std::string lang;
  std::string term;
};

struct CharsetChoice {
  CharsetKind encoding = CharsetKind::kUtf8;
  std::string codeset;  // kConverted: the character set's name for iconv
  friend bool operator==(const CharsetChoice&, const CharsetChoice&) = default;
};

// The values above are read by ReadLocaleEnvironment
// (console/posix/terminal_environment.h).

CharsetChoice ChooseCharset(const LocaleEnvironment& environment);

// TERM names a terminal that shows code page 437 bytes as they are: one of
// syncterm, ansi-bbs, pcansi, ansi, ansi.sys, or one of these followed by
// "-" and a variant (pcansi-25, ansi-mono).
bool IsPcTerminal(std::string_view term);
// TERM names a PC/BBS terminal that shows bytes 0x80-0x9F as their glyphs,
// having no C1 controls: syncterm, ansi-bbs, pcansi, ansi.sys and their
// variants. The generic ansi (and ansi-mono and the like) is left out: an
// 8-bit terminal that calls itself that may obey C1 controls.
bool ShowsC1AsGlyphs(std::string_view term);

// TERM names a terminal on which a program that reads keys switches the
// keypad transmit mode on (what smkx does): every one but the dumb ones,
// the PC/BBS terminals, which have no such mode and send their own codes,
// and the Linux console (linux, linux-16color), whose keypad would then
// send the same codes whatever Num Lock says.
bool KeypadTransmitFor(std::string_view term);

// TERM names a terminal on which a program that reads keys switches
// bracketed paste mode on: every one with escapes. A terminal without the
// mode ignores it, as the renderer already takes every terminal to ignore
// the DEC private modes it lacks (the Linux console and the PC/BBS
// terminals among them).
bool BracketedPasteFor(std::string_view term);

// The terminal's keyboard may send C1 controls (CSI as 0x9B, SS3 as 0x8F):
// in a single-byte character set other than on a PC/BBS terminal, where
// those bytes are code page 437 characters. In UTF-8 they are
// continuation bytes (and a C1 control comes as its UTF-8 character).
bool KeysHaveC1Controls(const CharsetChoice& choice, std::string_view term);

// TERM names the Linux console: linux, or linux followed by "-" and a
// variant (linux-16color, linux-m1b). Its SGR 90-97 set bold, which 30-37
// leave on, and its 16 colours come from a palette that escapes set
// (ESC ] P) and reset (ESC ] R).
bool IsLinuxConsole(std::string_view term);

// TERM is dumb, empty or unset: no escape sequences at all, plain text as
// without a terminal.
bool IsPlainTerminal(std::string_view term);

// A terminal that takes one byte per cell, and its keyboard.
struct ByteCharset {
  // The byte sent for each code page 437 byte; never a control.
  std::array<std::uint8_t, 256> glyph{};
  // The code page 437 byte that each keyboard byte stands for. Bytes
  // below 0x80 stand for themselves; kNoKey marks a byte above that has
  // no code page 437 character.
  std::array<std::uint8_t, 256> key{};
};

inline constexpr std::uint8_t kNoKey = 0;

// The raw code page 437 bytes; keys as they stand.
constexpr ByteCharset RawCp437Charset() {
  ByteCharset c;
  for (std::size_t b = 0; b < c.glyph.size(); ++b) {
    c.glyph[b] = Cp437SafeByte(static_cast<std::uint8_t>(b));
    c.key[b] = static_cast<std::uint8_t>(b);
  }
  return c;
}

// The raw code page 437 bytes on a PC/BBS terminal without C1 controls:
// 0x80-0xFF as they stand, C0 and DEL still stood in; keys as they stand.
constexpr ByteCharset PcTerminalCharset() {
  ByteCharset c = RawCp437Charset();
  for (std::size_t b = detail::kFirstHigh; b <= detail::kLastC1; ++b) {
    c.glyph[b] = static_cast<std::uint8_t>(b);
  }
  return c;
}

// The bytes of a choice, and those of a locale's character set made through
// iconv(3), come from the platform: ByteCharsetOf and ConvertedCharset
// (console/posix/terminal_environment.h).

}  // namespace console
