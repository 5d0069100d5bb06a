// Coded strings as a real terminal shows them: the console's output fed
// to an emulator (libvterm) must show what the screen model holds.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/model/colour_table.h"
#include "console/platform/terminal.h"
#include "console/posix/posix_signal_flags.h"
#include "console/render/render_options.h"
#include "quickkeys/coded_text/ansi_interpreter.h"
#include "quickkeys/coded_text/centring.h"
#include "quickkeys/coded_text/coded_writer.h"
#include "tests/doubles/fake_terminal.h"
#include "tests/support/shows_model.h"
#include "tests/support/vterm_screen.h"

namespace {

TEST(TerminalView, ShowsWhatTheModelHolds) {
  test_support::VtermScreen shown;
  shown.SetAnsiPalette(test_support::kVgaColoursAnsiOrder);
  test_doubles::FakeTerminal terminal;  // the emulator is its screen
  terminal.on_write = [&shown](std::string_view bytes) { shown.Feed(bytes); };
  console::RenderOptions options;
  options.depth = console::ColourDepth::k16;
  console::PosixSignalFlags signal_flags;
  console::Console console(terminal, options, signal_flags);
  quickkeys::coded_text::AnsiInterpreter interpreter(console);
  quickkeys::coded_text::CodedWriter writer(console, interpreter);

  writer.WriteCoded("`r0`c`r4");
  writer.WriteCodedLn(quickkeys::coded_text::CenterCoded("   `%`1cOrV `1DErI Revaz Idar ", 78));
  writer.WriteCoded("`r0\x1B[12;30H\x1B[1;33mBold\x1B[0;5;31m blink\x1B[44m\tTab`b!\x1Bx");
  writer.WriteCoded("\x1B[s\x1B[20;70H\x1B[K\x1B[u\x1B[2Aup");

  // The sixteen colours as a VGA shows them, the emulator's palette too.
  EXPECT_TRUE(test_support::ShowsModel(console.screen(), shown, {}, [](std::uint8_t c) {
    const console::Rgb8 vga = console::ColourTable::Widen(
        console::ColourTable::DefaultValue(console::ColourTable::RegisterOf(c)));
    return test_support::Rgb{vga.red, vga.green, vga.blue};
  }));
  EXPECT_EQ(shown.RowText(3), std::string(30, ' ') + "cOrV DErI Revaz Idar");
  EXPECT_EQ(shown.RowText(12).substr(29), "Bold blink        Tab!\xE2\x86\x90");
}

}  // namespace
