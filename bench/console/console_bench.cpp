// Benchmark of the console's operations as a program makes them: the real
// Console and terminal renderer (true colour, UTF-8, an 80 x 25 terminal),
// the bytes going to a display in memory that only counts them, so that
// the figures are the console's own work without the write to a device.
//
// Reported: the mean time of one PutChar on an unchanged palette, while a
// screen of text in a new colour every word is written (no scroll), while
// text scrolls up from the last row, and of one fade step (every register
// 0-63 scaled, then Present) over that screen of text.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string_view>

#include "bench/common/cpu_seconds.h"
#include "console/console.h"
#include "console/posix/posix_signal_flags.h"
#include "console/render/render_options.h"
#include "tests/doubles/counting_display.h"

namespace {

constexpr int kRounds = 40;
constexpr int kFadeLevels = 64;

using bench::CpuSeconds;
using test_doubles::CountingDisplay;

struct Figures {
  double cpu_seconds = 0;
  long operations = 0;
};

constexpr std::string_view kText = "Board sysop node ANSI callers files door mail ";

// Rows 1-24 of text, a new foreground every word, a background per row.
void WriteScreen(console::Console& console, Figures& figures) {
  console.SetBackground(0);
  console.ClearScreen();
  std::size_t at = 0;
  const double start = CpuSeconds();
  for (int row = 1; row < console::kRows; ++row) {
    console.MoveCursor(1, static_cast<std::uint8_t>(row));
    console.SetBackground(static_cast<std::uint8_t>(row % 8));
    for (int column = 1; column <= console::kColumns; ++column) {
      const char c = kText[at++ % kText.size()];
      if (c == ' ') console.SetForeground(static_cast<std::uint8_t>(1 + at % 15));
      console.PutChar(static_cast<std::uint8_t>(c));
      ++figures.operations;
    }
  }
  figures.cpu_seconds += CpuSeconds() - start;
}

// Lines of text written from the last row, each line ending scrolls the screen up.
void WriteScrolling(console::Console& console, Figures& figures) {
  console.MoveCursor(1, console::kRows);
  std::size_t at = 0;
  const double start = CpuSeconds();
  for (int line = 0; line < console::kRows; ++line) {
    for (int column = 1; column < console::kColumns; ++column) {
      console.PutChar(static_cast<std::uint8_t>(kText[at++ % kText.size()]));
      ++figures.operations;
    }
    console.PutChar(console::kCarriageReturn);
    console.PutChar(console::kLineFeed);
    figures.operations += 2;
  }
  figures.cpu_seconds += CpuSeconds() - start;
}

void Fade(console::Console& console, Figures& figures) {
  std::array<console::Rgb6, kFadeLevels> saved;
  for (std::size_t i = 0; i < saved.size(); ++i) {
    saved[i] = console.ReadColour(static_cast<std::uint8_t>(i));
  }
  auto scaled = [](int level, std::uint8_t component) {
    return static_cast<std::uint8_t>(level * component / 63);
  };
  for (int step = 0; step < 2 * kFadeLevels; ++step) {
    const int level = step < kFadeLevels ? kFadeLevels - 1 - step : step - kFadeLevels;
    const double start = CpuSeconds();
    for (std::size_t i = 0; i < saved.size(); ++i) {
      console.WriteColour(static_cast<std::uint8_t>(i),
                          console::Rgb6{scaled(level, saved[i].red), scaled(level, saved[i].green),
                                        scaled(level, saved[i].blue)});
    }
    console.Present();
    figures.cpu_seconds += CpuSeconds() - start;
    ++figures.operations;
  }
}

void Report(const char* what, const Figures& f, std::size_t bytes) {
  std::printf("  %-44s %8.2f us mean CPU  %8.1f bytes mean\n", what,
              f.cpu_seconds / static_cast<double>(f.operations) * 1e6,
              static_cast<double>(bytes) / static_cast<double>(f.operations));
}

}  // namespace

int main() {
  console::RenderOptions options;
  options.depth = console::ColourDepth::kTrueColour;
  options.utf8 = true;
  CountingDisplay display;
  console::PosixSignalFlags signal_flags;
  console::Console console(display, options, signal_flags);
  console.StartConsole();
  Figures screen, scrolling, fade;
  std::size_t screen_bytes = 0, scrolling_bytes = 0, fade_bytes = 0;
  for (int round = 0; round < kRounds; ++round) {
    std::size_t before = display.bytes();
    WriteScreen(console, screen);
    screen_bytes += display.bytes() - before;
    before = display.bytes();
    Fade(console, fade);
    fade_bytes += display.bytes() - before;
    before = display.bytes();
    WriteScrolling(console, scrolling);
    scrolling_bytes += display.bytes() - before;
  }
  std::printf("console operations, true colour, 80x25, %d rounds:\n", kRounds);
  Report("PutChar, a screen of text (no scroll)", screen, screen_bytes);
  Report("PutChar, text scrolling up from row 25", scrolling, scrolling_bytes);
  Report("fade step over the screen of text", fade, fade_bytes);
  return 0;
}
