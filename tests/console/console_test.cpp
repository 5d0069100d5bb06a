// The console facade: break examination, fatal error report, one terminal
// write per operation, the hand-over of the terminal.
#include "console/console.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/posix/posix_signal_flags.h"
#include "console/posix/program_exit.h"
#include "tests/doubles/fake_terminal.h"
#include "tests/support/break_signal.h"

namespace console {
namespace {

using test_doubles::FakeTerminal;

RenderOptions Plain() {
  RenderOptions o;
  o.escapes = false;
  return o;
}

class ConsoleTest : public ::testing::Test {
 protected:
  // A display that keeps what it is given as plain text (no escapes),
  // with keys that only count how often the type-ahead was dropped.
  ConsoleTest() { terminal.is_terminal = false; }
  void SetUp() override { signal_flags.ClearBreak(); }
  void TearDown() override { signal_flags.ClearBreak(); }
  PosixSignalFlags signal_flags;
  FakeTerminal terminal;
  Console console{terminal, Plain(), signal_flags, &terminal};
};

TEST(ConsoleCursor, AHiddenCursorIsPutInPlaceBeforeAKeyReadAndAtTheEnd) {
  PosixSignalFlags signal_flags;
  signal_flags.ClearBreak();
  // A terminal with escapes that notes how many writes there had been
  // whenever a key was read; every key is k.
  FakeTerminal terminal;
  std::vector<std::size_t> reads_after;
  terminal.read_byte = [&](int) {
    reads_after.push_back(terminal.writes.size());
    return 'k';
  };
  Console console(terminal, RenderOptions{}, signal_flags);
  Keyboard keyboard(console, terminal, signal_flags);
  console.StartConsole();
  console.ClearScreen();
  console.SetCursorVisible(false);
  const std::size_t writes = terminal.writes.size();
  console.MoveCursor(10, 5);
  EXPECT_EQ(terminal.writes.size(), writes) << "a move alone of a hidden cursor writes nothing";
  EXPECT_EQ(keyboard.ReadKeyChar(), 'k');
  ASSERT_EQ(terminal.writes.size(), writes + 1);
  EXPECT_EQ(terminal.writes.back(), "\x1b[5;10H");
  EXPECT_EQ(reads_after, std::vector<std::size_t>{writes + 1}) << "placed before the read";
  console.MoveCursor(3, 3);
  EXPECT_EQ(console.ExitProgram(0), 0);
  ASSERT_EQ(terminal.writes.size(), writes + 2);
  EXPECT_EQ(terminal.writes.back(), "\x1b[3;3H");
}

TEST_F(ConsoleTest, EachWriteOperationIsOneTerminalWrite) {
  console.StartConsole();
  console.PutText("hello");
  console.NewLine();
  console.PutChar('x');
  ASSERT_EQ(terminal.writes.size(), 3u);
  EXPECT_EQ(terminal.writes[0], "hello");
  EXPECT_EQ(terminal.writes[1], "\n");
  console.PutText("");
  EXPECT_EQ(terminal.writes.size(), 3u) << "an empty string writes nothing";
}

TEST_F(ConsoleTest, PendingBreakWritesCaretCAndEndsWith255) {
  console.StartConsole();
  console.MoveCursor(10, 4);
  test_support::RaiseBreak();
  try {
    console.PutChar('a');
    FAIL() << "no exit";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, kExitBreak);
  }
  EXPECT_EQ(terminal.discards, 1);
  EXPECT_EQ(console.screen().cell(10, 4).ch, 'a');
  EXPECT_EQ(console.screen().cell(11, 4).ch, '^');
  EXPECT_EQ(console.screen().cell(12, 4).ch, 'C');
  EXPECT_EQ(console.CursorColumn(), 1);
  EXPECT_EQ(console.CursorRow(), 5);
  EXPECT_EQ(terminal.writes.back(), "^C\n");
  EXPECT_FALSE(signal_flags.BreakPending());
}

TEST_F(ConsoleTest, BreakIsOnlyExaminedAtTheExaminationPoints) {
  console.StartConsole();
  test_support::RaiseBreak();
  console.SetForeground(3);
  console.MoveCursor(2, 2);
  console.ClearToLineEnd();
  EXPECT_TRUE(signal_flags.BreakPending());
  EXPECT_THROW(console.NewLine(), ProgramExit);
}

TEST_F(ConsoleTest, StartConsoleClearsAPendingBreak) {
  test_support::RaiseBreak();
  console.StartConsole();
  EXPECT_NO_THROW(console.PutText("ok"));
}

// The scoped hand-over of the terminal: for its lifetime the start modes
// and what the renderer changed put back; afterwards the program's modes,
// and the next Present repaints the whole screen.
TEST(TerminalHandOver, HandsTheTerminalOverForItsScopeAndRepaintsAfter) {
  FakeTerminal terminal;
  PosixSignalFlags signal_flags;
  Console console(terminal, RenderOptions{}, signal_flags, nullptr, &terminal);
  console.StartConsole();
  console.ClearScreen();
  console.SetCursorVisible(false);
  console.PutText("x");
  terminal.written.clear();
  {
    const TerminalHandOver handed_over(console);
    EXPECT_EQ(terminal.switches, std::vector<std::string>{"suspend"});
    EXPECT_EQ(terminal.written, "\x1b[0m\x1b[?25h");
  }
  EXPECT_EQ(terminal.switches, (std::vector<std::string>{"suspend", "resume"}));
  terminal.written.clear();
  console.Present();
  EXPECT_NE(terminal.written.find("\x1b[2J"), std::string::npos) << terminal.written;
  EXPECT_NE(terminal.written.find("\x1b[?25l"), std::string::npos) << terminal.written;
}

// A program that reads keys: keypad transmit mode off for the time of the
// hand-over, on again with the first Present after it.
TEST(TerminalHandOver, TheKeypadModeIsOffWhileTheTerminalIsHandedOver) {
  FakeTerminal terminal;
  RenderOptions options;
  options.keypad_transmit = true;
  PosixSignalFlags signal_flags;
  Console console(terminal, options, signal_flags, nullptr, &terminal);
  console.SwitchKeyModesOn();
  console.StartConsole();
  console.ClearScreen();
  EXPECT_TRUE(terminal.written.starts_with("\x1b[?1h\x1b=")) << terminal.written;
  terminal.written.clear();
  {
    const TerminalHandOver handed_over(console);
    EXPECT_EQ(terminal.written, "\x1b[0m\x1b[?1l\x1b>");
  }
  terminal.written.clear();
  console.Present();
  EXPECT_TRUE(terminal.written.starts_with("\x1b[?1h\x1b=")) << terminal.written;
}

// On the Linux console the palette carries the fade: once an entry was
// set, the restore for an ending signal, the hand-over and the end reset
// it, and after the hand-over every entry is sent again.
TEST(TerminalHandOver, TheLinuxConsolesPaletteIsResetWhileTheTerminalIsHandedOver) {
  FakeTerminal terminal;
  RenderOptions options;
  options.linux_console = true;
  {
    PosixSignalFlags signal_flags;
    Console console(terminal, options, signal_flags, nullptr, &terminal);
    console.StartConsole();
    console.ClearScreen();
    console.PutText("x");
    EXPECT_EQ(terminal.written.find("\x1b]"), std::string::npos) << terminal.written;
    EXPECT_EQ(terminal.prepared_restore, "\x1b[0m");
    for (std::uint8_t r = 0; r < 64; ++r) console.WriteColour(r, Rgb6{});
    terminal.written.clear();
    console.Present();
    EXPECT_EQ(terminal.written,
              "\x1b]P0000000\x1b]P1000000\x1b]P2000000\x1b]P3000000\x1b]P4000000"
              "\x1b]P5000000\x1b]P6000000\x1b]P7000000\x1b]P8000000\x1b]P9000000"
              "\x1b]Pa000000\x1b]Pb000000\x1b]Pc000000\x1b]Pd000000\x1b]Pe000000"
              "\x1b]Pf000000");
    EXPECT_EQ(terminal.prepared_restore, "\x1b[0m\x1b]R");
    terminal.written.clear();
    {
      const TerminalHandOver handed_over(console);
      EXPECT_EQ(terminal.written, "\x1b[0m\x1b]R");
      EXPECT_EQ(terminal.prepared_restore, "");
    }
    EXPECT_EQ(terminal.prepared_restore, "\x1b[0m\x1b]R");
    terminal.written.clear();
    console.WriteColour(ColourTable::RegisterOf(kLightGrey), Rgb6{42, 42, 42});
    console.Present();
    const std::string again = terminal.written.substr(0, terminal.written.find("\x1b[r"));
    EXPECT_EQ(again.size(), 16u * 10u) << terminal.written;
    EXPECT_NE(again.find("\x1b]P7aaaaaa"), std::string::npos) << again;
    terminal.writes.clear();
  }
  ASSERT_FALSE(terminal.writes.empty());
  EXPECT_EQ(terminal.writes.back(), "\x1b[0m\x1b]R");
}

}  // namespace
}  // namespace console
