#include "console/render/charset.h"

#include <iconv.h>
#include <langinfo.h>

#include <cctype>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace console {

namespace {

// The PC/BBS terminals by TERM; a variant adds "-" and its name. Those of
// the first list show every byte 0x80-0xFF as a glyph.
constexpr std::string_view kC1GlyphTerminals[] = {"syncterm", "ansi-bbs", "pcansi", "ansi.sys"};
constexpr std::string_view kGenericAnsiTerminal = "ansi";
constexpr char kVariantSeparator = '-';
constexpr std::string_view kDumbTerminal = "dumb";
constexpr std::string_view kLinuxConsole = "linux";

// Codeset names after upper-casing and dropping '-' and '_'.
constexpr std::string_view kUtf8Names[] = {"UTF8"};
constexpr std::string_view kCp437Names[] = {"IBM437", "CP437", "437", "CSPC8CODEPAGE437"};

constexpr std::string_view kTransliterate = "//TRANSLIT";
constexpr std::uint8_t kQuestionMark = '?';  // what a failed transliteration may give

std::string Getenv(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// POSIX order: LC_ALL, then LC_CTYPE, then LANG; an empty one is unset.
std::string_view NamedLocale(const LocaleEnvironment& e) {
  for (const std::string* name : {&e.lc_all, &e.lc_ctype, &e.lang}) {
    if (!name->empty()) return *name;
  }
  return {};
}

// The codeset part of language[_territory][.codeset][@modifier]; none in
// a path name.
std::string_view CodesetOfLocaleName(std::string_view name) {
  if (name.find('/') != std::string_view::npos) return {};
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return {};
  const std::string_view rest = name.substr(dot + 1);
  return rest.substr(0, rest.find('@'));
}

std::string NormalisedCodeset(std::string_view codeset) {
  std::string key;
  for (char c : codeset) {
    if (c == '-' || c == '_') continue;
    key.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  return key;
}

template <std::size_t N>
bool OneOf(std::string_view key, const std::string_view (&names)[N]) {
  for (std::string_view n : names) {
    if (key == n) return true;
  }
  return false;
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
  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(std::intptr_t{-1}); }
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

CharsetChoice ChooseCharset(const LocaleEnvironment& environment) {
  if (ShowsC1AsGlyphs(environment.term)) return {CharsetKind::kPcCp437, {}};
  if (IsPcTerminal(environment.term)) return {CharsetKind::kCp437, {}};
  std::string_view codeset = environment.codeset;
  if (!environment.locale_found) {
    // The locale is not installed here, but the terminal is most likely
    // set up for the character set its name gives.
    const std::string_view named = CodesetOfLocaleName(NamedLocale(environment));
    if (!named.empty()) codeset = named;
  }
  const std::string key = NormalisedCodeset(codeset);
  if (OneOf(key, kUtf8Names)) return {CharsetKind::kUtf8, {}};
  if (OneOf(key, kCp437Names)) return {CharsetKind::kCp437, {}};
  return {CharsetKind::kConverted, std::string(codeset)};
}

// term is name, or name followed by "-" and a variant.
bool NamesTerminal(std::string_view term, std::string_view name) {
  if (term == name) return true;
  return term.size() > name.size() + 1 && term.starts_with(name) &&
         term[name.size()] == kVariantSeparator;
}

bool ShowsC1AsGlyphs(std::string_view term) {
  for (std::string_view name : kC1GlyphTerminals) {
    if (NamesTerminal(term, name)) return true;
  }
  return false;
}

bool IsPcTerminal(std::string_view term) {
  return ShowsC1AsGlyphs(term) || NamesTerminal(term, kGenericAnsiTerminal);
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

bool KeypadTransmitFor(std::string_view term) {
  return !IsPlainTerminal(term) && !IsPcTerminal(term) && !IsLinuxConsole(term);
}

bool BracketedPasteFor(std::string_view term) { return !IsPlainTerminal(term); }

bool KeysHaveC1Controls(const CharsetChoice& choice, std::string_view term) {
  return choice.encoding != CharsetKind::kUtf8 && !IsPcTerminal(term);
}

bool IsLinuxConsole(std::string_view term) { return NamesTerminal(term, kLinuxConsole); }

bool IsPlainTerminal(std::string_view term) { return term.empty() || term == kDumbTerminal; }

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

}  // namespace console
