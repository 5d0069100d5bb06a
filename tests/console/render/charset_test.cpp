// The terminal's character set: the decision from a table of environments,
// and the byte tables iconv(3) makes for single-byte character sets. The
// test process stays in the C locale, so transliteration is the C
// locale's.
#include "console/render/charset.h"

#include <gtest/gtest.h>

#include <string>

#include "console/model/cp437.h"

namespace console {
namespace {

constexpr const char* kAsciiCodeset = "ANSI_X3.4-1968";  // the C locale's

bool PrintableByte(std::uint8_t b) { return b >= 0x20 && b != 0x7F && !(b >= 0x80 && b <= 0x9F); }

TEST(Charset, ChoiceFromTheEnvironment) {
  struct Case {
    const char* name;
    LocaleEnvironment environment;
    CharsetChoice want;
  };
  const CharsetChoice utf8{CharsetKind::kUtf8, {}};
  const CharsetChoice raw{CharsetKind::kCp437, {}};
  const CharsetChoice pc{CharsetKind::kPcCp437, {}};
  const CharsetChoice ascii{CharsetKind::kConverted, kAsciiCodeset};
  const Case cases[] = {
      {"installed UTF-8 locale", {true, "UTF-8", "", "", "en_US.UTF-8", "xterm"}, utf8},
      {"codeset spelt utf8", {true, "utf8", "", "", "x", "xterm"}, utf8},
      {"C locale", {true, kAsciiCodeset, "C", "", "", "xterm"}, ascii},
      {"POSIX locale by LANG", {true, kAsciiCodeset, "", "", "POSIX", "xterm"}, ascii},
      {"nothing set", {true, kAsciiCodeset, "", "", "", "xterm-256color"}, ascii},
      {"LANG names UTF-8, not installed",
       {false, kAsciiCodeset, "", "", "xx_XX.UTF-8", "xterm"},
       utf8},
      {"utf8 in lower case, modifier",
       {false, kAsciiCodeset, "", "", "xx_XX.utf8@euro", "xterm"},
       utf8},
      {"LC_ALL wins over LANG", {false, kAsciiCodeset, "xx_XX.UTF-8", "", "C", "xterm"}, utf8},
      {"LC_ALL=C wins over a UTF-8 LANG",
       {true, kAsciiCodeset, "C", "", "xx_XX.UTF-8", "xterm"},
       ascii},
      {"LC_CTYPE before LANG",
       {false, kAsciiCodeset, "", "xx_XX.UTF-8", "yy_YY.ISO-8859-1", "xterm"},
       utf8},
      {"empty LC_ALL counts as unset",
       {false, kAsciiCodeset, "", "", "xx_XX.UTF-8", "xterm"},
       utf8},
      {"not installed, no codeset in the name",
       {false, kAsciiCodeset, "", "", "xx_XX", "xterm"},
       ascii},
      {"not installed, a single-byte codeset named",
       {false, kAsciiCodeset, "", "", "xx_XX.ISO-8859-1", "xterm"},
       {CharsetKind::kConverted, "ISO-8859-1"}},
      {"installed single-byte locale",
       {true, "KOI8-R", "", "", "ru_RU.KOI8-R", "xterm"},
       {CharsetKind::kConverted, "KOI8-R"}},
      {"installed locale: its codeset, not the name",
       {true, "ISO-8859-15", "", "", "de_DE.UTF-8", "xterm"},
       {CharsetKind::kConverted, "ISO-8859-15"}},
      {"code page 437 locale", {true, "IBM437", "", "", "x.IBM437", "xterm"}, raw},
      {"code page 437 by name, not installed",
       {false, kAsciiCodeset, "", "", "x.cp437", "xterm"},
       raw},
      {"syncterm in a UTF-8 locale", {true, "UTF-8", "", "", "en_US.UTF-8", "syncterm"}, pc},
      {"ansi-bbs", {true, kAsciiCodeset, "", "", "", "ansi-bbs"}, pc},
      {"pcansi", {true, kAsciiCodeset, "", "", "", "pcansi"}, pc},
      {"pcansi variant", {true, kAsciiCodeset, "", "", "", "pcansi-25"}, pc},
      {"ansi.sys", {true, "UTF-8", "", "", "", "ansi.sys"}, pc},
      {"syncterm variant", {true, "UTF-8", "", "", "", "syncterm-25"}, pc},
      {"ansi: code page 437, C1 stood in", {true, "UTF-8", "", "", "", "ansi"}, raw},
      {"ansi-mono: likewise", {true, "UTF-8", "", "", "", "ansi-mono"}, raw},
      {"a name that only begins like one", {true, "UTF-8", "", "", "", "ansiterm"}, utf8},
      {"xterm is no PC terminal", {true, kAsciiCodeset, "", "", "", "xterm"}, ascii},
      {"dumb follows the locale", {true, "UTF-8", "", "", "", "dumb"}, utf8},
  };
  for (const Case& c : cases) {
    const CharsetChoice got = ChooseCharset(c.environment);
    EXPECT_EQ(got.encoding, c.want.encoding) << c.name;
    EXPECT_EQ(got.codeset, c.want.codeset) << c.name;
  }
}

TEST(Charset, PlainAndPcTerminals) {
  struct Case {
    const char* term;
    bool plain;
    bool pc;
    bool c1_glyphs;  // 0x80-0x9F shown as glyphs
  } cases[] = {
      {"", true, false, false},        {"dumb", true, false, false},
      {"xterm", false, false, false},  {"dumb-emacs-ansi", false, false, false},
      {"syncterm", false, true, true}, {"ansi-bbs", false, true, true},
      {"pcansi", false, true, true},   {"pcansi-25", false, true, true},
      {"ansi.sys", false, true, true}, {"ansi.sys-old", false, true, true},
      {"ansi", false, true, false},    {"ansi-mono", false, true, false},
      {"ansi-", false, false, false},  {"Ansi", false, false, false},
      {"vt100", false, false, false},  {"syncterm-", false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsPlainTerminal(c.term), c.plain) << c.term;
    EXPECT_EQ(IsPcTerminal(c.term), c.pc) << c.term;
    EXPECT_EQ(ShowsC1AsGlyphs(c.term), c.c1_glyphs) << c.term;
  }
}

TEST(Charset, KeypadTransmitModeAndTheLinuxConsole) {
  struct Case {
    const char* term;
    bool keypad;
    bool linux_console;
  } cases[] = {
      {"xterm-256color", true, false}, {"st-256color", true, false},
      {"rxvt-unicode", true, false},   {"screen", true, false},
      {"tmux-256color", true, false},  {"vt220", true, false},
      {"linux", false, true},          {"linux-16color", false, true},
      {"linux-m1b", false, true},      {"syncterm", false, false},
      {"ansi", false, false},          {"pcansi-25", false, false},
      {"dumb", false, false},          {"", false, false},
      {"linuxish", true, false},       {"linux-", true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeypadTransmitFor(c.term), c.keypad) << c.term;
    EXPECT_EQ(IsLinuxConsole(c.term), c.linux_console) << c.term;
  }
}

// Bracketed paste mode goes to every terminal with escapes; the keyboard's
// 0x9B and 0x8F are C1 controls in a single-byte character set, but not on
// the PC/BBS terminals, where they are code page 437 characters, nor in
// UTF-8, where they are continuation bytes.
TEST(Charset, BracketedPasteAndC1ControlsOfTheKeyboard) {
  const CharsetChoice utf8{CharsetKind::kUtf8, {}};
  const CharsetChoice latin1{CharsetKind::kConverted, "ISO-8859-1"};
  const CharsetChoice cp437{CharsetKind::kCp437, {}};
  const CharsetChoice pc_cp437{CharsetKind::kPcCp437, {}};
  struct Case {
    const char* term;
    CharsetChoice charset;
    bool paste;
    bool c1;
  } cases[] = {
      {"xterm-256color", utf8, true, false}, {"xterm-256color", latin1, true, true},
      {"xterm", cp437, true, true},          {"linux", latin1, true, true},
      {"putty", utf8, true, false},          {"syncterm", pc_cp437, true, false},
      {"ansi", cp437, true, false},          {"pcansi-25", pc_cp437, true, false},
      {"dumb", latin1, false, true},         {"", utf8, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BracketedPasteFor(c.term), c.paste) << c.term;
    EXPECT_EQ(KeysHaveC1Controls(c.charset, c.term), c.c1) << c.term << " " << c.charset.codeset;
  }
}

// In the C locale every cell becomes one printable ASCII byte: the
// character itself for ASCII, else a look-alike.
TEST(Charset, CLocaleGivesOneAsciiBytePerCell) {
  const ByteCharset c = ConvertedCharset(kAsciiCodeset);
  for (std::size_t b = 0; b < 256; ++b) {
    const std::uint8_t sent = c.glyph[b];
    EXPECT_TRUE(sent >= 0x20 && sent <= 0x7E) << "byte " << b << " sent as " << int{sent};
    if (b >= 0x20 && b <= 0x7E) {
      EXPECT_EQ(sent, b);
    }
  }
  struct Case {
    std::uint8_t cell;
    char sent;
  } look_alikes[] = {
      {0x00, ' '}, {0x01, 'o'}, {0x7F, '^'}, {0x82, 'e'}, {0x8F, 'A'}, {0x99, 'O'},
      {0xA8, '?'}, {0xB1, '#'}, {0xB3, '|'}, {0xC4, '-'}, {0xC5, '+'}, {0xC9, '+'},
      {0xCD, '='}, {0xDB, '#'}, {0xE3, 'p'}, {0xEE, 'e'}, {0xF8, 'o'}, {0xFF, ' '},
  };
  for (const auto& l : look_alikes) EXPECT_EQ(c.glyph[l.cell], l.sent) << int{l.cell};
  // Nothing above ASCII can be typed in it.
  for (std::size_t k = 0x80; k < 256; ++k) EXPECT_EQ(c.key[k], kNoKey) << k;
  for (std::size_t k = 0; k < 0x80; ++k) EXPECT_EQ(c.key[k], k);
}

TEST(Charset, Latin1KeepsItsLettersAndReadsThemBack) {
  const ByteCharset c = ConvertedCharset("ISO-8859-1");
  struct Case {
    std::uint8_t cell;
    std::uint8_t sent;
  } cases[] = {
      {0x82, 0xE9},  // é
      {0x8F, 0xC5},  // Å
      {0x99, 0xD6},  // Ö
      {0xE1, 0xDF},  // ß
      {0xF8, 0xB0},  // °
      {0xFF, 0xA0},  // no-break space
      {0xC9, '+'},   // box drawing: the look-alike
      {0xB1, '#'},   // shade
  };
  for (const auto& e : cases) {
    EXPECT_EQ(c.glyph[e.cell], e.sent) << int{e.cell};
    if (e.sent >= 0x80) {
      EXPECT_EQ(c.key[e.sent], e.cell) << int{e.sent};
    }
  }
  EXPECT_EQ(c.key[0xA4], kNoKey);  // ¤ has no code page 437 character
  EXPECT_EQ(c.key['a'], 'a');
}

// Whatever the character set, a cell is one printable byte, never a
// control; a multi-byte set keeps to its single bytes (ASCII here).
TEST(Charset, EveryCharacterSetGivesOnePrintableBytePerCell) {
  for (const char* codeset : {"ISO-8859-1", "ISO-8859-15", "KOI8-R", "CP1252", "ISO-8859-5",
                              "EUC-JP", "GB18030", "UTF-16", "no-such-codeset"}) {
    SCOPED_TRACE(codeset);
    const ByteCharset c = ConvertedCharset(codeset);
    for (std::size_t b = 0; b < 256; ++b) {
      EXPECT_TRUE(PrintableByte(c.glyph[b])) << "byte " << b << " sent as " << int{c.glyph[b]};
      if (b >= 0x20 && b <= 0x7E) {
        EXPECT_EQ(c.glyph[b], b);
      }
    }
    for (std::size_t k = 0x80; k < 256; ++k) {
      if (c.key[k] == kNoKey) continue;
      EXPECT_GE(c.key[k], 0x80) << k;
      EXPECT_EQ(c.glyph[c.key[k]], k) << "key byte " << k << " reads back as " << int{c.key[k]};
    }
  }
  for (const char* codeset : {"EUC-JP", "GB18030", "UTF-16", "no-such-codeset"}) {
    const ByteCharset c = ConvertedCharset(codeset);
    for (std::size_t b = 0; b < 256; ++b) EXPECT_LT(c.glyph[b], 0x80) << codeset << " byte " << b;
  }
}

TEST(Charset, RawCodePage437) {
  constexpr ByteCharset c = RawCp437Charset();
  for (std::size_t b = 0; b < 256; ++b) {
    EXPECT_EQ(c.glyph[b], Cp437SafeByte(static_cast<std::uint8_t>(b)));
    EXPECT_EQ(c.key[b], b);
  }
}

// A PC/BBS terminal without C1 controls gets every byte from 0x80 on as it
// stands (the menu's Å, Ö and ƒ among them); C0 and DEL are still stood in.
TEST(Charset, PcTerminalGetsTheHighBytesRaw) {
  const ByteCharset c = ByteCharsetOf({CharsetKind::kPcCp437, {}});
  for (std::size_t b = 0; b < 256; ++b) {
    const auto cell = static_cast<std::uint8_t>(b);
    const std::uint8_t want = b >= 0x80 ? cell : Cp437SafeByte(cell);
    EXPECT_EQ(c.glyph[b], want) << "byte " << b;
    EXPECT_EQ(c.key[b], b);
  }
  struct Case {
    std::uint8_t cell;
    std::uint8_t sent;
  } cases[] = {{0x8F, 0x8F}, {0x99, 0x99}, {0x9F, 0x9F}, {0x80, 0x80}, {0xC5, 0xC5},
               {0x1B, '<'},  {0x07, '*'},  {0x7F, '^'},  {0x0D, 'd'}};
  for (const auto& e : cases) EXPECT_EQ(c.glyph[e.cell], e.sent) << int{e.cell};
  // The others keep their tables: C1 stood in for the generic ansi.
  EXPECT_EQ(ByteCharsetOf({CharsetKind::kCp437, {}}).glyph[0x8F], 'A');
  EXPECT_EQ(ByteCharsetOf({CharsetKind::kConverted, kAsciiCodeset}).glyph[0x8F], 'A');
}

}  // namespace
}  // namespace console
