// The console facade: break examination, fatal error report, one terminal
// write per operation, the hand-over of the terminal.
#include "console/console.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/posix/program_exit.h"
#include "console/posix/signals.h"

namespace console {
namespace {

// A display that keeps what it is given (plain text: no escapes), with
// keys that only count how often the type-ahead was dropped.
class RecordingTerminal final : public Display, public KeySource {
 public:
  bool IsTerminal() const override { return false; }
  void Write(std::string_view bytes) override { writes.emplace_back(bytes); }
  TerminalSize Size() const override { return {}; }
  int ReadByte(int) override { return kReadEndOfInput; }
  void DiscardInput() override { ++discards; }
  bool StandardOutputIsConsole() const override { return stdout_is_console; }
  void WriteStandardOutput(std::string_view bytes) override { standard_output += bytes; }

  std::vector<std::string> writes;
  std::string standard_output;
  int discards = 0;
  bool stdout_is_console = true;
};

RenderOptions Plain() {
  RenderOptions o;
  o.escapes = false;
  return o;
}

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearBreak(); }
  void TearDown() override { ClearBreak(); }
  RecordingTerminal terminal;
  Console console{terminal, Plain(), &terminal};
};

// A terminal with escapes that notes its writes, and how many there had
// been whenever a key was read; every key is k.
class KeyedTerminal final : public Display, public KeySource {
 public:
  bool IsTerminal() const override { return true; }
  void Write(std::string_view bytes) override { writes.emplace_back(bytes); }
  TerminalSize Size() const override { return {}; }
  int ReadByte(int) override {
    reads_after.push_back(writes.size());
    return 'k';
  }
  void DiscardInput() override {}
  bool StandardOutputIsConsole() const override { return true; }
  void WriteStandardOutput(std::string_view bytes) override { Write(bytes); }

  std::vector<std::string> writes;
  std::vector<std::size_t> reads_after;
};

TEST(ConsoleCursor, AHiddenCursorIsPutInPlaceBeforeAKeyReadAndAtTheEnd) {
  ClearBreak();
  KeyedTerminal terminal;
  Console console(terminal, RenderOptions{});
  Keyboard keyboard(console, terminal);
  console.StartConsole();
  console.ClearScreen();
  console.SetCursorVisible(false);
  const std::size_t writes = terminal.writes.size();
  console.MoveCursor(10, 5);
  EXPECT_EQ(terminal.writes.size(), writes) << "a move alone of a hidden cursor writes nothing";
  EXPECT_EQ(keyboard.ReadKeyChar(), 'k');
  ASSERT_EQ(terminal.writes.size(), writes + 1);
  EXPECT_EQ(terminal.writes.back(), "\x1b[5;10H");
  EXPECT_EQ(terminal.reads_after, std::vector<std::size_t>{writes + 1}) << "placed before the read";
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
  RaiseBreakForTest();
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
  EXPECT_FALSE(BreakPending());
}

TEST_F(ConsoleTest, BreakIsOnlyExaminedAtTheExaminationPoints) {
  console.StartConsole();
  RaiseBreakForTest();
  console.SetForeground(3);
  console.MoveCursor(2, 2);
  console.ClearToLineEnd();
  EXPECT_TRUE(BreakPending());
  EXPECT_THROW(console.NewLine(), ProgramExit);
}

TEST_F(ConsoleTest, StartConsoleClearsAPendingBreak) {
  RaiseBreakForTest();
  console.StartConsole();
  EXPECT_NO_THROW(console.PutText("ok"));
}

TEST_F(ConsoleTest, FatalErrorReportFormat) {
  EXPECT_EQ(FatalErrorReport(2, {1, 3}), "Runtime error 002 at 0001:0003.\r\n");
  EXPECT_EQ(FatalErrorReport(162, {0xABCD, 0x00EF}), "Runtime error 162 at ABCD:00EF.\r\n");
  terminal.stdout_is_console = false;
  EXPECT_EQ(console.ReportFatalError(101, {0x0002, 0x0004}), 101);
  EXPECT_EQ(terminal.standard_output, "Runtime error 101 at 0002:0004.\r\n");
}

TEST_F(ConsoleTest, FatalErrorReportAtTheCursorWhenStandardOutputIsTheScreen) {
  console.PutText("x");
  EXPECT_EQ(console.ReportFatalError(2, {1, 3}), 2);
  EXPECT_EQ(console.screen().cell(2, 1).ch, 'R');
  EXPECT_EQ(console.CursorRow(), 2);
  EXPECT_TRUE(terminal.standard_output.empty());
}

// A terminal display of 80 x 25 that keeps what is written, with modes
// that note each switch.
class ModesRecorder final : public Display, public TerminalModes {
 public:
  bool IsTerminal() const override { return true; }
  void Write(std::string_view bytes) override { written += bytes; }
  TerminalSize Size() const override { return {80, 25}; }
  void SuspendModes() override { switches.emplace_back("suspend"); }
  void ResumeModes() override { switches.emplace_back("resume"); }

  std::string written;
  std::vector<std::string> switches;
};

// The scoped hand-over of the terminal: for its lifetime the start modes
// and what the renderer changed put back; afterwards the program's modes,
// and the next Present repaints the whole screen.
TEST(StartModes, HandsTheTerminalOverForItsScopeAndRepaintsAfter) {
  ModesRecorder terminal;
  Console console(terminal, RenderOptions{}, nullptr, &terminal);
  console.StartConsole();
  console.ClearScreen();
  console.SetCursorVisible(false);
  console.PutText("x");
  terminal.written.clear();
  {
    const StartModes handed_over(console);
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
TEST(StartModes, TheKeypadModeIsOffWhileTheTerminalIsHandedOver) {
  ModesRecorder terminal;
  RenderOptions options;
  options.keypad_transmit = true;
  Console console(terminal, options, nullptr, &terminal);
  console.SwitchKeypadTransmitOn();
  console.StartConsole();
  console.ClearScreen();
  EXPECT_TRUE(terminal.written.starts_with("\x1b[?1h\x1b=")) << terminal.written;
  terminal.written.clear();
  {
    const StartModes handed_over(console);
    EXPECT_EQ(terminal.written, "\x1b[0m\x1b[?1l\x1b>");
  }
  terminal.written.clear();
  console.Present();
  EXPECT_TRUE(terminal.written.starts_with("\x1b[?1h\x1b=")) << terminal.written;
}

}  // namespace
}  // namespace console
