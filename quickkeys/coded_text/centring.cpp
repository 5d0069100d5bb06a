#include "quickkeys/coded_text/centring.h"

#include "console/model/ascii.h"
#include "console/model/control_chars.h"
#include "quickkeys/coded_text/backtick_code.h"

namespace quickkeys::coded_text {

console::ShortString StripCodes(const console::ShortString& text) {
  console::ShortString result;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (text[i] != kBacktick) {
      result.push_back(text[i]);
      continue;
    }
    // The code character is skipped; after "r" or "R" one more is too.
    ++i;
    if (i < n && console::AsciiUpper(text[i]) == console::AsciiUpper(kCodeBackground)) ++i;
  }
  return result;
}

void PadToLength(console::ShortString& s, std::int32_t target) {
  while (static_cast<std::int32_t>(s.size()) < target &&
         s.size() < console::ShortString::kCapacity) {
    s.push_back(console::kSpace);
  }
}

console::ShortString CenterCoded(const console::ShortString& text, std::int16_t width) {
  const auto visible = static_cast<std::int16_t>(StripCodes(text).size());
  // Integer arithmetic of 16 bits: the difference wraps as such a machine's
  // would, and the division truncates toward zero.
  const auto difference = static_cast<std::int16_t>(width - visible);
  const auto pad = static_cast<std::int16_t>(difference / 2);
  console::ShortString side;
  PadToLength(side, pad);
  return side + text + side;
}

}  // namespace quickkeys::coded_text
