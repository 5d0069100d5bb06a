// What the renderer's decisions read of the environment: the byte tables
// iconv(3) makes for single-byte character sets, the bytes of each choice,
// and the render options read from TERM and COLORTERM. The test process
// stays in the C locale, so transliteration is the C locale's.
#include "console/posix/terminal_environment.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <string>

#include "console/model/cp437.h"
#include "tests/support/terminal_entries.h"

namespace console {
namespace {

using test_support::kAsciiCodeset;
using test_support::kXterm;

bool PrintableByte(std::uint8_t b) { return b >= 0x20 && b != 0x7F && !(b >= 0x80 && b <= 0x9F); }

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

// The Linux console draws through its palette in its 16 colours, whatever
// COLORTERM says; other terminals keep their depth.
TEST(RenderOptionsFromEnvironment, TheLinuxConsoleDrawsThroughItsPalette) {
  const struct {
    const char* term;
    bool linux_console;
    ColourDepth depth;
  } cases[] = {
      {"linux", true, ColourDepth::k16},
      {"linux-16color", true, ColourDepth::k16},
      {"xterm", false, ColourDepth::kTrueColour},
  };
  // The test's own values come back afterwards.
  struct Saved {
    const char* name;
    std::string value;
    bool set;
  } saved[] = {{"TERM", "", false}, {"COLORTERM", "", false}};
  for (Saved& v : saved) {
    const char* value = std::getenv(v.name);
    v.set = value != nullptr;
    if (v.set) v.value = value;
  }
  for (const auto& c : cases) {
    setenv("TERM", c.term, 1);
    setenv("COLORTERM", "truecolor", 1);
    const RenderOptions options =
        RenderOptionsFromEnvironment(true, ReadLocaleEnvironment(), kXterm);
    EXPECT_EQ(options.linux_console, c.linux_console) << c.term;
    EXPECT_EQ(options.depth, c.depth) << c.term;
  }
  for (const Saved& v : saved) {
    if (v.set) {
      setenv(v.name, v.value.c_str(), 1);
    } else {
      unsetenv(v.name);
    }
  }
}

}  // namespace
}  // namespace console
