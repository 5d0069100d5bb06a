#include "bbslist/field_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "console/model/control_chars.h"
#include "console/model/cp437.h"

namespace bbslist {

namespace {

constexpr char kBackslash = '\\';
using console::kCarriageReturn;
using console::kDelete;
using console::kLineFeed;
using console::kTab;
constexpr std::uint8_t kEsc = console::kEscape;
constexpr std::uint8_t kFirstPrintable = 0x20;
constexpr std::uint8_t kFirstHigh = 0x80;

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The bytes with an escape letter of their own: \e \t \n \r \\.
struct NamedEscape {
  std::uint8_t byte;
  char letter;
};
constexpr NamedEscape kNamedEscapes[] = {
    {kEsc, 'e'}, {kTab, 't'}, {kLineFeed, 'n'}, {kCarriageReturn, 'r'}, {kBackslash, kBackslash},
};

// The escape letter of a byte that has one of its own, or 0.
char EscapeLetter(std::uint8_t b) {
  for (const NamedEscape& e : kNamedEscapes) {
    if (e.byte == b) return e.letter;
  }
  return 0;
}

// The byte an escape letter stands for, or -1.
int ByteOfEscapeLetter(char letter) {
  for (const NamedEscape& e : kNamedEscapes) {
    if (e.letter == letter) return e.byte;
  }
  return -1;
}

bool IsControl(std::uint8_t b) { return b < kFirstPrintable || b == kDelete; }

// C0, DEL and the C1 controls (U+0080-U+009F) as code points.
constexpr char32_t kFirstC1 = 0x80;
constexpr char32_t kLastC1 = 0x9F;
bool IsControlCode(char32_t cp) {
  return cp < kFirstPrintable || cp == kDelete || (cp >= kFirstC1 && cp <= kLastC1);
}

// The bytes 0x80-0xFF by the code point of their code page 437 character,
// sorted for binary search.
using HighEntry = std::pair<char32_t, std::uint8_t>;
const std::array<HighEntry, 128>& HighBytesByCodePoint() {
  static const std::array<HighEntry, 128> table = [] {
    std::array<HighEntry, 128> t{};
    for (std::size_t i = 0; i < t.size(); ++i) {
      const auto b = static_cast<std::uint8_t>(kFirstHigh + i);
      t[i] = {console::Cp437CodePoint(b), b};
    }
    std::sort(t.begin(), t.end());
    return t;
  }();
  return table;
}

// The byte whose code page 437 character is cp (printable ASCII or
// 0x80-0xFF), or -1.
int ByteOfCodePoint(char32_t cp) {
  if (cp >= kFirstPrintable && cp < kDelete) return static_cast<int>(cp);
  const auto& table = HighBytesByCodePoint();
  const auto it = std::lower_bound(table.begin(), table.end(), HighEntry{cp, 0});
  if (it != table.end() && it->first == cp) return it->second;
  return -1;
}

// The control byte whose picture in code page 437 is cp (the smiley of
// 0x01, the arrow of 0x1B and so on), or -1.
int ControlPicturedBy(char32_t cp) {
  for (int b = 1; b < 256; ++b) {
    if (IsControl(static_cast<std::uint8_t>(b)) &&
        console::Cp437CodePoint(static_cast<std::uint8_t>(b)) == cp)
      return b;
  }
  return -1;
}

std::string CodePointName(char32_t cp) {
  char name[16];
  // At most "U+10FFFF" and its end: it always fits.
  (void)std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
  return name;
}

std::string ByteName(std::uint8_t b) {
  return std::string("0x") + kHexDigits[b >> 4] + kHexDigits[b & 0xF];
}

// How a control byte is written in the text.
std::string EscapeOf(std::uint8_t b) {
  const char letter = EscapeLetter(b);
  if (letter != 0) return std::string{kBackslash, letter};
  return std::string{kBackslash, 'x', kHexDigits[b >> 4], kHexDigits[b & 0xF]};
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes the UTF-8 sequence at text[i]: its code point and length, or a
// length of 0 when the bytes there are no valid UTF-8.
std::pair<char32_t, std::size_t> DecodeUtf8(std::string_view text, std::size_t i) {
  const auto lead = static_cast<std::uint8_t>(text[i]);
  std::size_t length;
  char32_t cp;
  char32_t least;
  if (lead < 0x80) return {lead, 1};
  if ((lead & 0xE0) == 0xC0) {
    length = 2, cp = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, cp = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, cp = lead & 0x07, least = 0x10000;
  } else {
    return {0, 0};
  }
  if (i + length > text.size()) return {0, 0};
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<std::uint8_t>(text[i + k]);
    if ((next & 0xC0) != 0x80) return {0, 0};
    cp = (cp << 6) | (next & 0x3F);
  }
  const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
  if (cp < least || cp > 0x10FFFF || surrogate) return {0, 0};
  return {cp, length};
}

}  // namespace

void AppendFieldText(std::string_view bytes, std::string& out) {
  for (char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    if (IsControl(b) || c == kBackslash) {
      out += EscapeOf(b);
    } else if (b >= kFirstHigh) {
      out += console::Cp437Utf8(b);
    } else {
      out += c;
    }
  }
}

DecodedField DecodeFieldText(std::string_view text) {
  DecodedField field;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == kBackslash) {
      if (i + 1 == text.size()) {
        field.problems.push_back("a backslash at the end (write \\\\ for a backslash)");
        break;
      }
      const char letter = text[i + 1];
      if (letter == 'x') {
        const int high = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
        const int low = i + 3 < text.size() ? HexValue(text[i + 3]) : -1;
        if (high < 0 || low < 0) {
          field.problems.push_back("\\x needs two hexadecimal digits");
          i += 2;
          continue;
        }
        field.bytes += static_cast<char>(high * 16 + low);
        i += 4;
        continue;
      }
      const int byte = ByteOfEscapeLetter(letter);
      if (byte < 0) {
        const auto [cp, length] = DecodeUtf8(text, i + 1);
        // A control character is named, never echoed: it would act on the
        // terminal that shows the message.
        const std::string what = length == 0 ? "\\" + ByteName(static_cast<std::uint8_t>(letter))
                                 : IsControlCode(cp)
                                     ? "\\ followed by control character " + CodePointName(cp)
                                     : "\\" + std::string(text.substr(i + 1, length));
        field.problems.push_back("unknown escape " + what +
                                 " (the escapes are \\e \\t \\r \\n \\\\ \\xHH)");
        i += 1 + std::max<std::size_t>(length, 1);
        continue;
      }
      field.bytes += static_cast<char>(byte);
      i += 2;
      continue;
    }
    const auto [cp, length] = DecodeUtf8(text, i);
    if (length == 0) {
      field.problems.push_back("byte " + ByteName(static_cast<std::uint8_t>(text[i])) +
                               " is not UTF-8");
      ++i;
      continue;
    }
    i += length;
    if (cp < 0x80 && IsControl(static_cast<std::uint8_t>(cp))) {
      field.problems.push_back("control character " + CodePointName(cp) + ": write it as " +
                               EscapeOf(static_cast<std::uint8_t>(cp)));
      continue;
    }
    const int byte = ByteOfCodePoint(cp);
    if (byte >= 0) {
      field.bytes += static_cast<char>(byte);
      continue;
    }
    std::string reason = "character " + CodePointName(cp) + " is not in code page 437";
    const int pictured = ControlPicturedBy(cp);
    if (pictured >= 0) {
      reason += " as text (it pictures the control byte " +
                ByteName(static_cast<std::uint8_t>(pictured)) + ", written " +
                EscapeOf(static_cast<std::uint8_t>(pictured)) + ")";
    }
    field.problems.push_back(reason);
  }
  return field;
}

}  // namespace bbslist
