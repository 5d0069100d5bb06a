#include "console/render/render_options.h"

#include <cstdlib>
#include <string_view>

namespace console {

RenderOptions RenderOptionsFromEnvironment(bool is_terminal) {
  RenderOptions options;
  const LocaleEnvironment locale = ReadLocaleEnvironment();
  options.escapes = is_terminal && !IsPlainTerminal(locale.term);
  const CharsetChoice charset = ChooseCharset(locale);
  options.utf8 = charset.encoding == CharsetKind::kUtf8;
  options.charset = ByteCharsetOf(charset);
  options.keypad_transmit = KeypadTransmitFor(locale.term);
  const char* colorterm = std::getenv("COLORTERM");
  const char* term = std::getenv("TERM");
  const std::string_view ct = colorterm ? colorterm : "";
  if (ct == "truecolor" || ct == "24bit") {
    options.depth = ColourDepth::kTrueColour;
  } else if (term != nullptr && std::string_view(term).find("256") != std::string_view::npos) {
    options.depth = ColourDepth::k256;
  } else {
    options.depth = ColourDepth::k16;
  }
  return options;
}

}  // namespace console
