// What the renderer's decisions read of the environment: the locale
// (LC_CTYPE set from it), TERM and COLORTERM, and the bytes of a locale's
// single-byte character set made through iconv(3). The decisions
// themselves are pure (console/render/charset.h, render_options.h).
#pragma once

#include <string>

#include "console/render/charset.h"
#include "console/render/render_options.h"

namespace console {

// Sets LC_CTYPE from the environment and reads the locale's values and
// TERM (an unset variable is empty).
LocaleEnvironment ReadLocaleEnvironment();

// The character set named codeset (an iconv name), made once through
// iconv(3) with transliteration in the present LC_CTYPE locale. A name
// iconv does not know gives the ASCII look-alikes.
ByteCharset ConvertedCharset(const std::string& codeset);

// The bytes a single-byte choice sends and reads (the raw code page 437
// bytes for UTF-8, which uses none of them).
ByteCharset ByteCharsetOf(const CharsetChoice& choice);

// ChooseRenderOptions for the locale as read (ReadLocaleEnvironment, once
// per program), COLORTERM as read here, and TERM's terminfo entry as read
// (terminal_description.h).
RenderOptions RenderOptionsFromEnvironment(bool is_terminal, const LocaleEnvironment& locale,
                                           const TerminalEntry& entry);
// The same with TERM's entry read here, on a terminal only: without one
// no escape is sent, so nothing of the entry is needed (a run into a file
// or a pipe, bbslistc's from cron, does not read the database).
RenderOptions RenderOptionsFromEnvironment(bool is_terminal, const LocaleEnvironment& locale);

}  // namespace console
