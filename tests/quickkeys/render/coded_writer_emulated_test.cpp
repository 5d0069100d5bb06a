// Coded strings as a real terminal shows them: the console's output fed
// to an emulator (libvterm) must show what the screen model holds.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/render/render_options.h"
#include "console/terminal.h"
#include "quickkeys/render/ansi_interpreter.h"
#include "quickkeys/render/centring.h"
#include "quickkeys/render/coded_writer.h"
#include "tests/doubles/fake_terminal.h"
#include "tests/support/vterm_screen.h"

namespace {

// The ANSI index of each PC colour, to look it up in the emulator's palette.
constexpr int kPcToAnsi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

TEST(TerminalView, ShowsWhatTheModelHolds) {
  test_support::VtermScreen shown;
  shown.SetAnsiPalette(test_support::kVgaColoursAnsiOrder);
  test_doubles::FakeTerminal terminal;  // the emulator is its screen
  terminal.on_write = [&shown](std::string_view bytes) { shown.Feed(bytes); };
  console::RenderOptions options;
  options.depth = console::ColourDepth::k16;
  console::Console console(terminal, options);
  quickkeys::render::AnsiInterpreter interpreter(console);
  quickkeys::render::CodedWriter writer(console, interpreter);

  writer.WriteCoded("`r0`c`r4");
  writer.WriteCodedLn(quickkeys::render::CenterCoded("   `%`1cOrV `1DErI Revaz Idar ", 78));
  writer.WriteCoded("`r0\x1B[12;30H\x1B[1;33mBold\x1B[0;5;31m blink\x1B[44m\tTab`b!\x1Bx");
  writer.WriteCoded("\x1B[s\x1B[20;70H\x1B[K\x1B[u\x1B[2Aup");

  const console::Screen& model = console.screen();
  for (int row = 1; row <= console::kRows; ++row) {
    for (int column = 1; column <= console::kColumns; ++column) {
      SCOPED_TRACE("cell " + std::to_string(column) + "," + std::to_string(row));
      const console::Cell& cell = model.cell(column, row);
      const test_support::CellView view = shown.Cell(column, row);
      const std::string text = view.text.empty() ? " " : view.text;
      if (cell.ch >= 0x20 && cell.ch < 0x7F) {
        EXPECT_EQ(text, std::string(1, static_cast<char>(cell.ch)));
      }
      // A blank shows its background alone: its foreground and blink are
      // not seen.
      if (cell.ch != ' ') {
        EXPECT_EQ(view.foreground,
                  test_support::kVgaColoursAnsiOrder[kPcToAnsi[console::ForegroundOf(cell.attr)]]);
        EXPECT_EQ(view.blink, console::BlinkOf(cell.attr));
      }
      EXPECT_EQ(view.background,
                test_support::kVgaColoursAnsiOrder[kPcToAnsi[console::BackgroundOf(cell.attr)]]);
    }
  }
  EXPECT_EQ(shown.CursorColumn(), console.CursorColumn());
  EXPECT_EQ(shown.CursorRow(), console.CursorRow());
  EXPECT_EQ(shown.RowText(3), std::string(30, ' ') + "cOrV DErI Revaz Idar");
  EXPECT_EQ(shown.RowText(12).substr(29), "Bold blink        Tab!\xE2\x86\x90");
}

}  // namespace
