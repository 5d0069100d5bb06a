#include "console/render/charset.h"

#include <cctype>
#include <cstdint>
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

}  // namespace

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

bool KeypadTransmitFor(std::string_view term) {
  return !IsPlainTerminal(term) && !IsPcTerminal(term) && !IsLinuxConsole(term);
}

bool BracketedPasteFor(std::string_view term) { return !IsPlainTerminal(term); }

bool KeysHaveC1Controls(const CharsetChoice& choice, std::string_view term) {
  return choice.encoding != CharsetKind::kUtf8 && !IsPcTerminal(term);
}

bool IsLinuxConsole(std::string_view term) { return NamesTerminal(term, kLinuxConsole); }

bool IsPlainTerminal(std::string_view term) { return term.empty() || term == kDumbTerminal; }

}  // namespace console
