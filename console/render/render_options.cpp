#include "console/render/render_options.h"

#include <cstdlib>

namespace console {

namespace {

constexpr std::string_view kTrueColourNames[] = {"truecolor", "24bit"};
constexpr std::string_view k256ColourMark = "256";

}  // namespace

ColourDepth ChooseColourDepth(std::string_view term, std::string_view colorterm) {
  for (std::string_view name : kTrueColourNames) {
    if (colorterm == name) return ColourDepth::kTrueColour;
  }
  if (term.find(k256ColourMark) != std::string_view::npos) return ColourDepth::k256;
  return ColourDepth::k16;
}

RenderOptions RenderOptionsFromEnvironment(bool is_terminal) {
  RenderOptions options;
  const LocaleEnvironment locale = ReadLocaleEnvironment();
  options.escapes = is_terminal && !IsPlainTerminal(locale.term);
  const CharsetChoice charset = ChooseCharset(locale);
  options.utf8 = charset.encoding == CharsetKind::kUtf8;
  options.charset = ByteCharsetOf(charset);
  options.keypad_transmit = KeypadTransmitFor(locale.term);
  options.bracketed_paste = BracketedPasteFor(locale.term);
  options.c1_keys = KeysHaveC1Controls(charset, locale.term);
  const char* colorterm = std::getenv("COLORTERM");
  options.depth = ChooseColourDepth(locale.term, colorterm != nullptr ? colorterm : "");
  options.linux_console = IsLinuxConsole(locale.term);
  // Its palette holds 16 colours, whatever COLORTERM says.
  if (options.linux_console) options.depth = ColourDepth::k16;
  return options;
}

bool PlainTerminalFromEnvironment() { return IsPlainTerminal(ReadLocaleEnvironment().term); }

}  // namespace console
