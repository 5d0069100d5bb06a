// The Linux console's palette as the renderer sets it, so that the
// emulated colour table is shown as the DOS PC showed its DAC: the cells
// are drawn once in fixed colour numbers, and each change of the table
// sends only the palette entries that changed.
//
// The console's 16 entries are in ANSI colour order (0 black, 1 red, ...,
// 8-15 the bright ones); entry n shows the PC colour SwapColourOrder(n).
// On vgacon the kernel points text colour c at DAC register c and writes
// each entry's 8-bit components shifted right by 2 there, so the 6-bit
// register value v, sent as ColourTable::Widen(v), reaches the DAC as v
// exactly.
//
// The console's palette cannot be read back: until the table first shows
// something other than the VGA defaults (the kernel's default palette
// too), nothing is sent and the console keeps whatever palette it had.
// From then on every entry not known to be shown is sent, so the first
// change sends all 16, and so does the first render after Forget.
#pragma once

#include <array>
#include <bitset>
#include <string>

#include "console/model/colour_table.h"

namespace console {

inline constexpr int kConsolePaletteEntries = 16;

class ConsolePalette {
 public:
  // Appends ESC ] P n rrggbb for each entry that differs from what the
  // console is known to show (none while nothing was ever set and the
  // table shows the VGA defaults).
  void Send(const ColourTable& colours, std::string& out);
  // The console may show any palette now (reset, or set by another program).
  void Forget() { known_.reset(); }
  // An entry was set since the start: the restore resets the palette.
  bool changed() const { return changed_; }

 private:
  std::array<Rgb8, kConsolePaletteEntries> shown_{};  // by ANSI order, where known_
  std::bitset<kConsolePaletteEntries> known_;
  bool changed_ = false;
};

}  // namespace console
