// The terminal's character set: the decision from a table of environments
// and the raw code page 437 bytes (the byte tables iconv(3) makes are tested
// with the platform, tests/console/posix/terminal_environment_test.cpp).
#include "console/render/charset.h"

#include <gtest/gtest.h>

#include <string>

#include "console/model/cp437.h"
#include "tests/support/terminal_entries.h"

namespace console {
namespace {

using test_support::kAsciiCodeset;

// Calls ChooseCharset on hand-built environments, so no row depends on the machine's installed
// locales or on the variables of the test process. The rows fix an order: a PC terminal name in
// TERM decides first, even in a UTF-8 locale; next comes the codeset of an installed locale; only
// when the locale is not installed is the codeset taken from its name.
TEST(Charset, ChoiceFromTheEnvironment) {
  struct Case {
    const char* name;
    // Initialised in the order: whether the locale is installed, the codeset it reports, LC_ALL,
    // LC_CTYPE, LANG, TERM. The first of the three locale variables that is not empty supplies the
    // name.
    LocaleEnvironment environment;
    CharsetChoice want;
  };
  // The codeset stays empty for every kind but kConverted, and the loop compares it too, so a
  // UTF-8 choice that kept the locale's codeset string would fail.
  const CharsetChoice utf8{CharsetKind::kUtf8, {}};
  const CharsetChoice raw{CharsetKind::kCp437, {}};
  const CharsetChoice pc{CharsetKind::kPcCp437, {}};
  // The C locale has no kind of its own: it is a converted set like ISO-8859-1, with ASCII as its
  // codeset.
  const CharsetChoice ascii{CharsetKind::kConverted, kAsciiCodeset};
  // For example, LANG xx_XX.ISO-8859-1 without that locale installed gives ISO-8859-1, although
  // the reported codeset is ASCII. Plain xx_XX names no codeset, so the reported ASCII stands. In
  // xx_XX.utf8@euro the part from the @ on is dropped before the codeset is recognised.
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

// The three questions are separate: ansi and ansi-mono are PC terminals that do not show C1 as
// glyphs, which is why ChooseCharset gives them kCp437 and gives syncterm kPcCp437.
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
  // A PC name matches exactly, or with a hyphen and at least one more character: ansi-mono counts,
  // but ansi- and Ansi do not. Plain terminals have no such variants, so dumb-emacs-ansi is not
  // plain.
  for (const auto& c : cases) {
    EXPECT_EQ(IsPlainTerminal(c.term), c.plain) << c.term;
    EXPECT_EQ(IsPcTerminal(c.term), c.pc) << c.term;
    EXPECT_EQ(ShowsC1AsGlyphs(c.term), c.c1_glyphs) << c.term;
  }
}

// Keypad transmit mode is the default for a name that is not plain, PC or Linux console, unknown
// names included. So linux-, with nothing after its hyphen, is no console variant and gets the
// mode.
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
  // The two answers are independent: dumb gets no bracketed paste, yet its Latin-1 keys still have
  // C1 controls. The terminal counts beside the character set, since kCp437 has them on xterm but
  // not on ansi.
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

// The constexpr variable also makes the build fail if the table can no longer be computed at
// compile time.
TEST(Charset, RawCodePage437) {
  constexpr ByteCharset c = RawCp437Charset();
  // The counter is wider than a byte because a std::uint8_t would wrap from 255 to 0 and the loop
  // would never end.
  for (std::size_t b = 0; b < 256; ++b) {
    EXPECT_EQ(c.glyph[b], Cp437SafeByte(static_cast<std::uint8_t>(b)));
    EXPECT_EQ(c.key[b], b);
  }
}

}  // namespace
}  // namespace console
