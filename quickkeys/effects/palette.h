// The palette fade: the 64 colour registers of the emulated VGA colour
// table (Console::ReadColour, WriteColour) through which the console draws
// every text colour, saved, scaled to black in 64 levels and brought back. A fade
// changes how the cells are shown, never the cells themselves, and never
// the terminal's own palette.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>

#include "console/console.h"
#include "console/model/colour_table.h"
#include "console/posix/clocks.h"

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
  //
  // On a link that cannot keep up, a fade keeps its time: when the
  // terminal has not taken the previous step in time (its write blocked
  // past the next step's time, or the device's output queue still holds
  // it), the pictures that cannot be shown in time are not sent and the
  // next one due is. The registers and the waits are the same; the last
  // step of every fade is always shown.
  void FadeIn(std::uint16_t step_ms);

  const SavedPalette& saved() const { return saved_; }

 private:
  // Sets one register without showing it yet.
  void SetRegister(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
  // Registers 0-63 at level, not shown yet.
  void SetLevel(std::uint8_t level);
  // One step of a fade: the level set, and shown unless the terminal is
  // still taking an earlier step (the last step is always shown).
  void FadeStep(std::uint8_t level, std::uint16_t step_ms, bool last);

  console::Console& console_;
  console::Clock& clock_;
  SavedPalette saved_{};
  int steps_to_skip_ = 0;  // of the fade under way, after a write that blocked
};

}  // namespace quickkeys::effects
