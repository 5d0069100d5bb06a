// Writes a screen as plain ANSI rows for drawing pictures of it with
// ansilove: one row per line, an SGR sequence at each change of colour,
// no cursor movement, code page 437 bytes. A row that fills all 80
// columns gets no line break (ansilove wraps there by itself); trailing
// blanks on black are left out.
//
//   picture_rows menu           the launcher's menu, drawn on the screen model
//   picture_rows listing FILE   FILE (a listing) as an 80-column terminal shows it
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/keyboard.h"
#include "console/model/colour_order.h"
#include "console/posix/clocks.h"
#include "console/posix/posix_signal_flags.h"
#include "console/posix/signals.h"
#include "quickkeys/coded_text/ansi_interpreter.h"
#include "quickkeys/coded_text/coded_writer.h"
#include "quickkeys/effects/palette.h"
#include "quickkeys/launcher/main_menu.h"
#include "quickkeys/launcher/tool_launcher.h"
#include "tests/doubles/no_keys.h"
#include "tests/doubles/null_terminal.h"
#include "tests/doubles/recording_clock.h"
#include "tests/support/vterm_screen.h"

namespace {

constexpr int kColumns = 80;

// One cell to draw: a code page 437 byte, PC foreground 0-15, background 0-7.
struct PictureCell {
  // The defaults make a grey blank on black, the kind of cell WriteRows drops at the end of a row.
  std::uint8_t ch = ' ';
  int foreground = 7;
  int background = 0;
};
using PictureRow = std::vector<PictureCell>;

// Takes PC colour numbers and writes ANSI ones, hence the swap. The leading 0 clears the bold left
// by a bright cell before. Codes 30 to 37 hold just eight colours, so brightness goes into a
// separate 1: foreground 12 becomes "1;" and 30 plus the swapped 4.
std::string Sgr(int foreground, int background) {
  std::string sgr = "\x1b[0;";
  if (foreground >= 8) sgr += "1;";
  sgr += std::to_string(30 + console::SwapColourOrder(static_cast<std::uint8_t>(foreground % 8))) +
         ";" +
         std::to_string(40 + console::SwapColourOrder(static_cast<std::uint8_t>(background % 8))) +
         "m";
  return sgr;
}

void WriteRows(const std::vector<PictureRow>& rows, std::ostream& out) {
  for (const PictureRow& row : rows) {
    // The foreground is ignored here because a blank doesn't show it; a blank on a coloured
    // background is visible and ends the trimming.
    std::size_t length = row.size();
    while (length > 0 && row[length - 1].ch == ' ' && row[length - 1].background == 0) --length;
    // No cell has colour -1, so the first cell written in a row always gets its own sequence. It
    // needs one, since the row before ended with a reset.
    int foreground = -1;
    int background = -1;
    for (std::size_t i = 0; i < length; ++i) {
      if (row[i].foreground != foreground || row[i].background != background) {
        foreground = row[i].foreground;
        background = row[i].background;
        out << Sgr(foreground, background);
      }
      out << static_cast<char>(row[i].ch);
    }
    // Resetting before the line break keeps the last background from running on into the next row.
    out << "\x1b[0m";
    if (length < static_cast<std::size_t>(kColumns)) out << "\r\n";
  }
}

std::vector<PictureRow> MenuRows() {
  test_doubles::NullTerminal terminal;
  console::PosixSignalFlags signal_flags;
  console::Console console(terminal, console::RenderOptions{}, signal_flags);
  quickkeys::coded_text::AnsiInterpreter interpreter(console);
  quickkeys::coded_text::CodedWriter writer(console, interpreter);
  test_doubles::NoKeys keys;
  console::Keyboard keyboard(console, keys, signal_flags);
  test_doubles::RecordingClock clock;
  quickkeys::effects::Palette palette(console, clock);
  console::SignalHandlers handlers;
  // An environment block ends at its first null pointer, so this one is empty and nothing from the
  // caller's environment is handed to the launcher.
  char* no_entries[] = {nullptr};
  char** environment = no_entries;
  quickkeys::launcher::ToolLauncher tools(console, writer, handlers, signal_flags, environment);
  quickkeys::launcher::MainMenu menu(console, writer, keyboard, palette, tools);
  console.StartConsole();
  menu.DrawMenu();

  std::vector<PictureRow> rows;
  for (int r = 1; r <= console::kRows; ++r) {
    PictureRow row;
    for (int c = 1; c <= console::kColumns; ++c) {
      const console::Cell& cell = console.screen().cell(c, r);
      // The attribute's colours are taken as PC numbers already, so they need no swap, unlike
      // those in ListingRows.
      row.push_back({cell.ch, console::ForegroundOf(cell.attr), console::BackgroundOf(cell.attr)});
    }
    rows.push_back(row);
  }
  return rows;
}

// The ANSI colour index (0-15) of a shown colour, or fallback.
int AnsiIndexOf(const test_support::Rgb& rgb, int fallback) {
  // The position in the table is the index. Only an exact RGB match counts.
  int index = 0;
  for (const test_support::Rgb& colour : test_support::kVgaColoursAnsiOrder) {
    if (colour == rgb) return index;
    ++index;
  }
  return fallback;
}

// The same swap serves both ways: ANSI to PC here, PC to ANSI in Sgr. ListingRows also passes
// bright colours, 8 to 15, so the mask keeps four bits.
int PcOfAnsi(int ansi) { return console::SwapColourOrder(static_cast<std::uint8_t>(ansi & 15)); }

std::vector<PictureRow> ListingRows(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string listing{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Three newlines give 5 rows: four for the text, counting what follows the last newline, and one
  // spare. Unused rows at the bottom are removed below.
  int lines = 2;
  for (char c : listing) lines += c == '\n' ? 1 : 0;

  test_support::VtermScreen screen(kColumns, lines);
  // Set before feeding, so that the cells' RGB values are ones AnsiIndexOf can find in the same
  // table.
  screen.SetAnsiPalette(test_support::kVgaColoursAnsiOrder);
  screen.Feed(listing);

  std::vector<PictureRow> rows;
  for (int r = 1; r <= lines; ++r) {
    PictureRow row;
    for (int c = 1; c <= kColumns; ++c) {
      const test_support::CellView cell = screen.Cell(c, r);
      PictureCell picture;
      // Text that is empty or longer than one byte becomes a blank.
      picture.ch = cell.text.size() == 1 ? static_cast<std::uint8_t>(cell.text[0]) : ' ';
      int foreground = cell.default_foreground ? 7 : AnsiIndexOf(cell.foreground, 7);
      // Bold stands for brightness: bold on ANSI 1 gives 9, while a colour already at 8 or above
      // stays as it is.
      if (cell.bold && foreground < 8) foreground += 8;
      picture.foreground = cell.default_foreground && !cell.bold ? 7 : PcOfAnsi(foreground);
      if (cell.default_foreground && cell.bold) picture.foreground = 15;
      // PictureCell holds backgrounds 0 to 7, so a bright one falls back to its dark counterpart;
      // a colour not in the table becomes black.
      picture.background =
          cell.default_background ? 0 : PcOfAnsi(AnsiIndexOf(cell.background, 0)) % 8;
      row.push_back(picture);
    }
    rows.push_back(row);
  }
  // Works upwards from the bottom and stops at the first row with something to see, so blank rows
  // between text stay.
  while (!rows.empty()) {
    bool blank = true;
    for (const PictureCell& cell : rows.back())
      blank = blank && cell.ch == ' ' && cell.background == 0;
    if (!blank) break;
    rows.pop_back();
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  if (what == "menu") {
    WriteRows(MenuRows(), std::cout);
  } else if (what == "listing" && argc > 2) {
    WriteRows(ListingRows(argv[2]), std::cout);
  } else {
    // Usage goes to standard error because standard output carries the picture. "listing" without
    // a file also ends up here.
    std::cerr << "usage: picture_rows menu | picture_rows listing FILE\n";
    return 2;
  }
  return 0;
}
