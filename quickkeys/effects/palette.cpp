#include "quickkeys/effects/palette.h"

namespace quickkeys::effects {

namespace {

// level * saved / 63: the product fits 16 bits (at most 255 * 63), the
// division truncates; the result is cut to a byte as the register port
// takes it.
std::uint8_t Scale(std::uint8_t level, std::uint8_t saved) {
  const std::uint16_t product = static_cast<std::uint16_t>(level * saved);
  return static_cast<std::uint8_t>(product / kFullLevel);
}

}  // namespace

Palette::Palette(console::Console& console, console::Clock& clock)
    : console_(console), clock_(clock) {}

void Palette::ReadDacRegister(std::uint8_t index, std::uint8_t& red, std::uint8_t& green,
                              std::uint8_t& blue) {
  const console::Rgb6& value = console_.ReadColour(index);
  red = value.red;
  green = value.green;
  blue = value.blue;
}

void Palette::SetRegister(std::uint8_t index, std::uint8_t red, std::uint8_t green,
                          std::uint8_t blue) {
  console_.WriteColour(index, console::Rgb6{red, green, blue});
}

void Palette::WriteDacRegister(std::uint8_t index, std::uint8_t red, std::uint8_t green,
                               std::uint8_t blue) {
  SetRegister(index, red, green, blue);
  console_.Present();
}

void Palette::SetLevel(std::uint8_t level) {
  for (int i = 0; i < kFadeRegisters; ++i) {
    const console::Rgb6& saved = saved_[static_cast<std::size_t>(i)];
    SetRegister(static_cast<std::uint8_t>(i), Scale(level, saved.red), Scale(level, saved.green),
                Scale(level, saved.blue));
  }
}

void Palette::SetPaletteLevel(std::uint8_t level) {
  SetLevel(level);
  console_.Present();
}

void Palette::FadeStep(std::uint8_t level, std::uint16_t step_ms, bool last) {
  SetLevel(level);
  if (!last) {
    if (steps_to_skip_ > 0) {
      --steps_to_skip_;
      return;
    }
    // The device still sends the previous step: this one would only wait
    // behind it.
    if (console_.OutputPending()) return;
  }
  const std::chrono::microseconds start = clock_.Now();
  console_.Present();
  const std::chrono::microseconds took = clock_.Now() - start;
  // A write that blocked past the next steps' times: their pictures
  // cannot be shown in time.
  steps_to_skip_ =
      last || step_ms == 0 ? 0 : static_cast<int>(took / std::chrono::milliseconds(step_ms));
}

void Palette::FadeOut(std::uint16_t step_ms) {
  for (int i = 0; i < kFadeRegisters; ++i) {
    console::Rgb6& entry = saved_[static_cast<std::size_t>(i)];
    ReadDacRegister(static_cast<std::uint8_t>(i), entry.red, entry.green, entry.blue);
  }
  steps_to_skip_ = 0;
  for (int level = kFullLevel; level >= 0; --level) {
    FadeStep(static_cast<std::uint8_t>(level), step_ms, level == 0);
    clock_.DelayMs(step_ms);
  }
}

void Palette::FadeIn(std::uint16_t step_ms) {
  steps_to_skip_ = 0;
  for (int level = 0; level <= kFullLevel; ++level) {
    FadeStep(static_cast<std::uint8_t>(level), step_ms, level == kFullLevel);
    clock_.DelayMs(step_ms);
  }
}

}  // namespace quickkeys::effects
