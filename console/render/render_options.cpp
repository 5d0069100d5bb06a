/*
 * Settles the renderer's options from the environment and a terminfo entry read beforehand.
 * RenderOptionsFromEnvironment reads the locale first, since its TERM and character set feed the
 * other choices, then has ChooseColourDepth and ChooseBackColourErase weigh TERM against the
 * entry. Both set the entry aside where it was not found or TERM names a PC terminal.
 */
#include "console/render/render_options.h"

#include <cstdlib>

namespace console {

namespace {

constexpr std::string_view kTrueColourNames[] = {"truecolor", "24bit"};
constexpr std::string_view k256ColourMark = "256";
constexpr int k256Colours = 256;

}  // namespace

ColourDepth ChooseColourDepth(std::string_view term, std::string_view colorterm,
                              const TerminalEntry& entry) {
  for (std::string_view name : kTrueColourNames) {
    // The whole value must match, case included; a match outranks both the entry and the
    // terminal's name.
    if (colorterm == name) return ColourDepth::kTrueColour;
  }
  if (IsPcTerminal(term) || !entry.found) {
    if (term.find(k256ColourMark) != std::string_view::npos) return ColourDepth::k256;
    return ColourDepth::k16;
  }
  if (entry.true_colour) return ColourDepth::kTrueColour;
  // An entry without a count holds kNoColours, -1, and so falls through to 16 colours.
  if (entry.colours >= k256Colours) return ColourDepth::k256;
  return ColourDepth::k16;
}

bool ChooseBackColourErase(std::string_view term, const TerminalEntry& entry) {
  if (IsPcTerminal(term) || !entry.found) return true;
  return entry.back_colour_erase;
}

RenderOptions RenderOptionsFromEnvironment(bool is_terminal, const TerminalEntry& entry) {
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
  // getenv gives null for an unset variable, and a string_view must not be built from a null
  // pointer.
  options.depth = ChooseColourDepth(locale.term, colorterm != nullptr ? colorterm : "", entry);
  options.back_colour_erase = ChooseBackColourErase(locale.term, entry);
  options.linux_console = IsLinuxConsole(locale.term);
  // Its palette holds 16 colours, whatever COLORTERM says.
  if (options.linux_console) options.depth = ColourDepth::k16;
  return options;
}

bool PlainTerminalFromEnvironment() { return IsPlainTerminal(ReadLocaleEnvironment().term); }

}  // namespace console
