// Measuring and centring coded strings: backtick codes take no room on
// the screen, so a coded string is measured by the text left without them.
#pragma once

#include <cstdint>

#include "console/model/short_string.h"

namespace quickkeys::coded_text {

// The text without its backtick codes (a backtick, the code character,
// and after "r" or "R" one more character).
console::ShortString StripCodes(const console::ShortString& text);
// Appends spaces until s is at least target long; a target above 255 stops
// at 255, the most a short string holds.
void PadToLength(console::ShortString& s, std::int32_t target);
// The same number of spaces on both sides, so that the visible text stands
// in the middle of width columns; cut to 255 characters.
console::ShortString CenterCoded(const console::ShortString& text, std::int16_t width);

}  // namespace quickkeys::coded_text
