// The credits screen shown when the user leaves: five centred lines whose
// words are coloured in three tones (first letter white, second light
// grey, the rest dark grey), names in light grey.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "quickkeys/coded_text/coded_writer.h"

namespace quickkeys::launcher {

inline constexpr std::int16_t kCreditWidth = 78;

// Author credit, board line, affiliations, network line, contact.
inline constexpr std::array<std::string_view, 5> kCreditLines = {
    "`%C`7o`8ded `%b`7y `7-=Quillfire=- `%\x99`7\x9F `%S`7a`8ltmarsh `%S`7o`8ftware",
    "`7-=The Rusted Lantern=- `%[`78`803]555-0147",
    "`%E`7m`8ber, `%W`7y`8rmcoil, `%D`7r`8iftglass `%M`7E`8MBER `%B`7O`8ARD",
    "`%K`7e`8strelNet `%R`7e`8gional `%H`7u`8b `%(`74`82:1203/7)",
    "`%C`7o`8mments `%a`7n`8d `%s`7u`8ggestions `%t`7o`8: `7quillfire@rusted-lantern.example",
};

// Writes the five lines from the cursor (column 1, row 1 after a clear):
// rows 1 and 2 empty, the lines on rows 3 to 7, the cursor left at
// column 1 of row 10.
void DrawExitScreen(coded_text::CodedWriter& writer);

}  // namespace quickkeys::launcher
