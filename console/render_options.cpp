/*
 * Chooses the output's form from the process's locale and environment: escapes only for a
 * terminal, UTF-8 by the locale's codeset, colour depth by COLORTERM and then TERM.
 */
#include "console/render_options.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <string_view>

namespace console {

RenderOptions RenderOptionsFromEnvironment(bool is_terminal) {
  RenderOptions options;
  options.escapes = is_terminal;
  // Must come before nl_langinfo, which otherwise reports the codeset of the startup "C" locale.
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  options.utf8 = codeset != nullptr &&
                 (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  const char* colorterm = std::getenv("COLORTERM");
  const char* term = std::getenv("TERM");
  const std::string_view ct = colorterm ? colorterm : "";
  // Tested first, so a TERM of xterm-256color still gets true colour when COLORTERM announces it.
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
