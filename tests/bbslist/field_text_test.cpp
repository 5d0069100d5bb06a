// One field as text and back: each kind of byte's text form, every byte
// value through the round trip, and each reason a text stands for no
// bytes.
#include "bbslist/field_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using bbslist::AppendFieldText;
using bbslist::DecodeFieldText;

// Checks both directions of the field encoding against fixed tables and against each other. TextOf
// hands AppendFieldText an empty string, so what comes back is the text of these bytes alone.
// DecodeFieldText returns the bytes together with a list of problems; an empty list marks a text
// as valid, so the round trips check that as well as the bytes.
std::string TextOf(std::string_view bytes) {
  std::string text;
  AppendFieldText(bytes, text);
  return text;
}

TEST(FieldText, EachKindOfByte) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  // The size argument 4 is needed because the literal starts with NUL, which would otherwise end
  // it at once. Bytes from 0x80 up become their code page 437 characters, such as 0x80 to U+00C7,
  // and the last row holds both ends of printable ASCII.
  const Case cases[] = {
      {"", ""},
      {"The Amber Rose", "The Amber Rose"},
      {"\x1B[1;31mred\x1B[0m", "\\e[1;31mred\\e[0m"},
      {"a\tb", "a\\tb"},
      {"cr\rlf\n", "cr\\rlf\\n"},
      {"back\\slash", "back\\\\slash"},
      {std::string("\x00\x01\x1F\x7F", 4), "\\x00\\x01\\x1F\\x7F"},
      {"\x80\x81\xB0\xC4\xE1\xFE\xFF", "\u00C7\u00FC\u2591\u2500\u00DF\u25A0\u00A0"},
      {" ~", " ~"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextOf(c.bytes), c.text) << c.text;
    const auto decoded = DecodeFieldText(c.text);
    EXPECT_TRUE(decoded.problems.empty()) << c.text;
    EXPECT_EQ(decoded.bytes, c.bytes) << c.text;
  }
}

TEST(FieldText, EveryByteValueRoundTrips) {
  // b is an int because an 8-bit counter would never reach 256. A correct round trip for all 256
  // values also means that no two bytes share a text.
  for (int b = 0; b < 256; ++b) {
    const std::string bytes(1, static_cast<char>(b));
    const auto decoded = DecodeFieldText(TextOf(bytes));
    EXPECT_TRUE(decoded.problems.empty()) << b;
    EXPECT_EQ(decoded.bytes, bytes) << b;
  }
}

// Text that export never writes but that means bytes all the same.
TEST(FieldText, OtherSpellingsOfBytes) {
  struct Case {
    std::string text;
    std::string bytes;
  };
  // Hexadecimal digits count in either case. The backslash made by \x5C is a finished byte and
  // does not open another escape.
  const Case cases[] = {
      {"\\x41\\x62", "Ab"},
      {"\\xb0\\xB0", "\xB0\xB0"},
      {"\\x5C", "\\"},
  };
  for (const Case& c : cases) {
    const auto decoded = DecodeFieldText(c.text);
    EXPECT_TRUE(decoded.problems.empty()) << c.text;
    EXPECT_EQ(decoded.bytes, c.bytes) << c.text;
  }
}

TEST(FieldText, TextThatStandsForNoBytes) {
  struct Case {
    std::string text;
    std::vector<std::string> problems;
  };
  // Decoding goes on after a problem, so one text can give several, in text order. Bad UTF-8 is
  // reported byte by byte: the surrogate ED A0 80 gives three problems, while in C3 followed by (
  // just the C3 is named.
  const Case cases[] = {
      {"end\\", {"a backslash at the end (write \\\\ for a backslash)"}},
      {"\\q", {"unknown escape \\q (the escapes are \\e \\t \\r \\n \\\\ \\xHH)"}},
      {"\\\u00E9", {"unknown escape \\\u00E9 (the escapes are \\e \\t \\r \\n \\\\ \\xHH)"}},
      {"\\E", {"unknown escape \\E (the escapes are \\e \\t \\r \\n \\\\ \\xHH)"}},
      // A control character after the backslash is named, never echoed
      // to the terminal that shows the message.
      {"\\\x1B[2J",
       {"unknown escape \\ followed by control character U+001B (the escapes are "
        "\\e \\t \\r \\n \\\\ \\xHH)"}},
      {"\\\a",
       {"unknown escape \\ followed by control character U+0007 (the escapes are \\e "
        "\\t \\r \\n \\\\ \\xHH)"}},
      {"\\\u009B",
       {"unknown escape \\ followed by control character U+009B (the escapes are "
        "\\e \\t \\r \\n \\\\ \\xHH)"}},
      {"\\x4", {"\\x needs two hexadecimal digits"}},
      {"\\xG1", {"\\x needs two hexadecimal digits"}},
      {"\\x", {"\\x needs two hexadecimal digits"}},
      {"\x1B[0m", {"control character U+001B: write it as \\e"}},
      {"a\rb", {"control character U+000D: write it as \\r"}},
      {std::string("\x00", 1), {"control character U+0000: write it as \\x00"}},
      {"\x7F", {"control character U+007F: write it as \\x7F"}},
      {"\u20AC", {"character U+20AC is not in code page 437"}},
      {"\U0001F600", {"character U+1F600 is not in code page 437"}},
      {"\u263A",
       {"character U+263A is not in code page 437 as text (it pictures the control byte 0x01, "
        "written \\x01)"}},
      {"\u2190",
       {"character U+2190 is not in code page 437 as text (it pictures the control byte 0x1B, "
        "written \\e)"}},
      {"\xC3", {"byte 0xC3 is not UTF-8"}},
      {"\xC3(", {"byte 0xC3 is not UTF-8"}},
      {"\xC0\xAF", {"byte 0xC0 is not UTF-8", "byte 0xAF is not UTF-8"}},  // overlong
      {"\xED\xA0\x80",
       {"byte 0xED is not UTF-8", "byte 0xA0 is not UTF-8",  // a surrogate
        "byte 0x80 is not UTF-8"}},
      {"\xFF", {"byte 0xFF is not UTF-8"}},
      {"\\q and \u20AC",
       {"unknown escape \\q (the escapes are \\e \\t \\r \\n \\\\ \\xHH)",
        "character U+20AC is not in code page 437"}},
  };
  for (const Case& c : cases) {
    // Compares the whole list, so the order and number of problems count; the bytes decoded from a
    // faulty text are left open.
    EXPECT_EQ(DecodeFieldText(c.text).problems, c.problems) << c.text;
  }
}

}  // namespace
