#include "console/posix/terminal_environment.h"

#include <iconv.h>
#include <langinfo.h>

#include <array>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "console/model/control_chars.h"
#include "console/model/cp437.h"
#include "console/posix/terminal_description.h"

namespace console {

namespace {

constexpr std::string_view kTransliterate = "//TRANSLIT";
constexpr std::uint8_t kQuestionMark = '?';  // what a failed transliteration may give

std::string Getenv(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool Printable(std::uint8_t b) {
  return b >= detail::kFirstPrintable && b != kDelete &&
         !(b >= detail::kFirstHigh && b <= detail::kLastC1);
}

// An iconv descriptor from UTF-8, closed when it goes.
class Converter {
 public:
  explicit Converter(const std::string& to) : cd_(iconv_open(to.c_str(), "UTF-8")) {}
  ~Converter() {
    if (valid()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // True when utf8 converts to exactly one printable byte, given in out.
  bool OneByte(std::string_view utf8, std::uint8_t& out) {
    if (!valid()) return false;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // the initial shift state
    char in[4];
    std::memcpy(in, utf8.data(), utf8.size());
    char* in_at = in;
    std::size_t in_left = utf8.size();
    char converted[16];
    char* out_at = converted;
    std::size_t out_left = sizeof converted;
    if (iconv(cd_, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1)) {
      return false;
    }
    // A stateful character set returns to its initial state here.
    if (iconv(cd_, nullptr, nullptr, &out_at, &out_left) == static_cast<std::size_t>(-1)) {
      return false;
    }
    if (sizeof converted - out_left != 1) return false;
    out = static_cast<std::uint8_t>(converted[0]);
    return Printable(out);
  }

 private:
  // iconv_open gives (iconv_t)-1 when it cannot convert.
  bool valid() const { return reinterpret_cast<std::intptr_t>(cd_) != -1; }
  iconv_t cd_;
};

}  // namespace

LocaleEnvironment ReadLocaleEnvironment() {
  LocaleEnvironment e;
  e.locale_found = std::setlocale(LC_CTYPE, "") != nullptr;
  const char* codeset = nl_langinfo(CODESET);
  e.codeset = codeset != nullptr ? codeset : "";
  e.lc_all = Getenv("LC_ALL");
  e.lc_ctype = Getenv("LC_CTYPE");
  e.lang = Getenv("LANG");
  e.term = Getenv("TERM");
  return e;
}

ByteCharset ConvertedCharset(const std::string& codeset) {
  ByteCharset c;
  Converter exact(codeset);
  Converter transliterating(codeset + std::string(kTransliterate));
  std::array<bool, 256> exactly{};  // glyph[b] is b's own character
  for (std::size_t b = 0; b < c.glyph.size(); ++b) {
    const auto cell = static_cast<std::uint8_t>(b);
    const std::string_view utf8 = Cp437Utf8(cell);
    std::uint8_t out = 0;
    if (exact.OneByte(utf8, out)) {
      exactly[b] = true;
    } else if (!transliterating.OneByte(utf8, out) ||
               (out == kQuestionMark && Cp437CodePoint(cell) != kQuestionMark)) {
      // Nothing, several bytes or a stand-in question mark: the look-alike.
      out = Cp437AsciiLookAlike(cell);
    }
    c.glyph[b] = out;
  }
  for (std::size_t k = 0; k < c.key.size(); ++k) {
    c.key[k] = k < detail::kFirstHigh ? static_cast<std::uint8_t>(k) : kNoKey;
  }
  // A keyboard byte above 0x7F is the code page 437 character that is
  // sent as it; the lowest such byte where two share it.
  for (std::size_t b = detail::kFirstHigh; b < c.glyph.size(); ++b) {
    const std::uint8_t sent = c.glyph[b];
    if (exactly[b] && sent >= detail::kFirstHigh && c.key[sent] == kNoKey) {
      c.key[sent] = static_cast<std::uint8_t>(b);
    }
  }
  return c;
}

ByteCharset ByteCharsetOf(const CharsetChoice& choice) {
  switch (choice.encoding) {
    case CharsetKind::kPcCp437:
      return PcTerminalCharset();
    case CharsetKind::kConverted:
      return ConvertedCharset(choice.codeset);
    case CharsetKind::kUtf8:
    case CharsetKind::kCp437:
      break;
  }
  return RawCp437Charset();
}

RenderOptions RenderOptionsFromEnvironment(bool is_terminal, const LocaleEnvironment& locale,
                                           const TerminalEntry& entry) {
  const char* colorterm = std::getenv("COLORTERM");
  return ChooseRenderOptions(is_terminal, locale, colorterm != nullptr ? colorterm : "", entry,
                             ByteCharsetOf(ChooseCharset(locale)));
}

RenderOptions RenderOptionsFromEnvironment(bool is_terminal, const LocaleEnvironment& locale) {
  return RenderOptionsFromEnvironment(is_terminal, locale,
                                      is_terminal ? TerminalEntryOfEnvironment() : TerminalEntry{});
}

}  // namespace console
