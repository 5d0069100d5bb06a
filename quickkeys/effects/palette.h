// The palette fade: the 64 colour registers of the emulated VGA colour
// table (console.colours()) through which the console draws every text
// colour, saved, scaled to black in 64 levels and brought back. A fade
// changes how the cells are shown, never the cells themselves, and never
// the terminal's own palette.
#pragma once

#include <array>
#include <cstdint>

#include "console/colour_table.h"
#include "console/console.h"
#include "console/clocks.h"

namespace quickkeys::effects {

// The registers a fade acts on (0-63); the higher ones are never touched.
inline constexpr int kFadeRegisters = 64;
// Levels 0 (black) to 63 (the saved colours exactly).
inline constexpr std::uint8_t kFullLevel = 63;

// The colours of registers 0-63 saved by the last FadeOut (all zero
// before the first): red, green and blue, 6 bits each.
using SavedPalette = std::array<console::Rgb6, kFadeRegisters>;

class Palette {
 public:
  Palette(console::Console& console, console::Clock& clock);

  void ReadDacRegister(std::uint8_t index, std::uint8_t& red, std::uint8_t& green,
                       std::uint8_t& blue);
  // Takes effect on the screen at once (components keep their low 6 bits).
  void WriteDacRegister(std::uint8_t index, std::uint8_t red, std::uint8_t green,
                        std::uint8_t blue);
  // Every register 0-63 becomes level * saved / 63 (truncated), component by
  // component; the terminal then shows the change in one write.
  void SetPaletteLevel(std::uint8_t level);
  // Saves registers 0-63, then levels 63 down to 0, each followed by a wait
  // of step_ms.
  void FadeOut(std::uint16_t step_ms);
  // Levels 0 up to 63, each followed by a wait of step_ms.
  void FadeIn(std::uint16_t step_ms);

  const SavedPalette& saved() const { return saved_; }

 private:
  // Sets one register without showing it yet.
  void SetRegister(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

  console::Console& console_;
  console::Clock& clock_;
  SavedPalette saved_{};
};

}  // namespace quickkeys::effects
