/*
 * Sends the Linux console the colours of its palette entries, skipping those it is already known
 * to show. Send compares each entry with the last colour sent for it and records the new one as
 * shown, so the record holds only if the appended bytes do reach the console.
 */
#include "console/render/console_palette.h"

#include "console/model/colour_order.h"
#include "console/render/control_sequences.h"

namespace console {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void AppendHexByte(std::uint8_t value, std::string& out) {
  out.push_back(kHexDigits[value >> 4]);
  out.push_back(kHexDigits[value & 0x0F]);
}

// The colour of entry n (ANSI order) as the table shows it.
Rgb8 EntryColour(const ColourTable& colours, int n) {
  return colours.Shown(SwapColourOrder(static_cast<std::uint8_t>(n)));
}

bool ShowsVgaDefaults(const ColourTable& colours) {
  for (std::uint8_t c = 0; c < kConsolePaletteEntries; ++c) {
    const Rgb8 vga = ColourTable::Widen(ColourTable::DefaultValue(ColourTable::RegisterOf(c)));
    if (!(colours.Shown(c) == vga)) return false;
  }
  return true;
}

}  // namespace

void ConsolePalette::Send(const ColourTable& colours, std::string& out) {
  if (!changed_ && ShowsVgaDefaults(colours)) return;
  for (int n = 0; n < kConsolePaletteEntries; ++n) {
    const auto entry = static_cast<std::size_t>(n);
    const Rgb8 colour = EntryColour(colours, n);
    // The colour alone is not enough: before the first send, or after Forget, shown_ says nothing
    // of the console.
    if (known_.test(entry) && shown_[entry] == colour) continue;
    out += kPaletteSet;
    out.push_back(kHexDigits[n]);
    AppendHexByte(colour.red, out);
    AppendHexByte(colour.green, out);
    AppendHexByte(colour.blue, out);
    shown_[entry] = colour;
    known_.set(entry);
    // Stays set through Forget, so a table back at the VGA defaults is still sent.
    changed_ = true;
  }
}

}  // namespace console
