// The launcher's screens on the screen model: the menu row by row with
// its cells and colours, the exit screen's centred three-tone lines, and
// whole runs driven by typed keys (fades paced by a recording clock).
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/keyboard.h"
#include "console/posix/clocks.h"
#include "console/posix/program_exit.h"
#include "console/posix/signals.h"
#include "quickkeys/effects/palette.h"
#include "quickkeys/launcher/exit_screen.h"
#include "quickkeys/launcher/main_menu.h"
#include "quickkeys/launcher/program_run.h"
#include "quickkeys/launcher/tool_launcher.h"
#include "quickkeys/render/ansi_interpreter.h"
#include "quickkeys/render/coded_writer.h"
#include "tests/doubles/recording_clock.h"
#include "tests/quickkeys/launcher/launcher_test_support.h"

namespace {

using launcher_test::RowHolds;
using launcher_test::RowIsBlank;

// One instance of each part, as the program wires them, over a terminal
// whose keyboard sends the typed bytes.
struct Launcher {
  explicit Launcher(std::vector<std::string> environment_entries = {})
      : environment(std::move(environment_entries)) {
    console.StartConsole();
  }

  launcher_test::ScriptedKeysTerminal terminal;
  console::Console console{terminal, console::RenderOptions{}, &terminal};
  quickkeys::render::AnsiInterpreter interpreter{console};
  quickkeys::render::CodedWriter writer{console, interpreter};
  console::Keyboard keyboard{console, terminal};
  test_doubles::RecordingClock clock;
  quickkeys::effects::Palette palette{console, clock};
  console::SignalHandlers handlers;
  launcher_test::Environment environment;
  quickkeys::launcher::ToolLauncher tools{console, writer, handlers, environment.get()};
  quickkeys::launcher::MainMenu menu{console, writer, keyboard, palette, tools};
};

// Checks the menu as the screen model holds it after one pass's drawing.
void ExpectMenu(const console::Screen& screen) {
  for (int row : {1, 2, 5, 10, 12}) EXPECT_TRUE(RowIsBlank(screen, row)) << "row " << row;
  for (int row = 14; row <= 25; ++row) EXPECT_TRUE(RowIsBlank(screen, row)) << "row " << row;

  // The title and version bars: columns 1-78 on red, 79 and 80 black.
  for (int row : {3, 4}) {
    for (int column = 1; column <= 80; ++column) {
      EXPECT_EQ(console::BackgroundOf(screen.cell(column, row).attr),
                column <= 78 ? console::kRed : console::kBlack)
          << "row " << row << " column " << column;
    }
    EXPECT_EQ(screen.cell(79, row).ch, ' ');
    EXPECT_EQ(screen.cell(80, row).ch, ' ');
  }
  // The title centred in 78 columns: 30 blanks, its 21 columns, 27 blanks.
  // The leading blanks take the foreground left by whatever came before.
  EXPECT_TRUE(RowHolds(screen, 3, 1, std::string(30, ' '), std::string(30, '.'), console::kRed));
  EXPECT_TRUE(
      RowHolds(screen, 3, 31, "cOrV DErI Revaz Idar ", std::string(21, '1'), console::kRed));
  EXPECT_TRUE(RowHolds(screen, 3, 52, std::string(27, ' '), std::string(27, '1'), console::kRed));
  // The version text centred the same way: 32 blanks, its 18 columns, 28 blanks.
  EXPECT_TRUE(RowHolds(screen, 4, 1, std::string(32, ' '), std::string(32, '1'), console::kRed));
  EXPECT_TRUE(
      RowHolds(screen, 4, 33, "VERSION .01 B\xEE\xC5\x8F  ", "111111111111FFFFFF", console::kRed));
  EXPECT_TRUE(RowHolds(screen, 4, 51, std::string(28, ' '), std::string(28, 'F'), console::kRed));

  struct Entry {
    int row;
    const char* text;
  };
  for (const Entry& e :
       {Entry{6, "(U)ser Editor"}, Entry{7, "(S)tring Editor"}, Entry{8, "(M)odem Config"},
        Entry{9, "(C)System Config"}, Entry{11, "(Q)uit "}}) {
    SCOPED_TRACE(e.text);
    const std::string text = e.text;
    for (int column = 1; column <= 31; ++column) EXPECT_EQ(screen.cell(column, e.row).ch, ' ');
    EXPECT_TRUE(RowHolds(screen, e.row, 32, text, "191" + std::string(text.size() - 3, '1')));
    for (int column = 32 + static_cast<int>(text.size()); column <= 80; ++column) {
      EXPECT_EQ(screen.cell(column, e.row).ch, ' ');
    }
  }
  EXPECT_TRUE(RowHolds(screen, 13, 1, "     Any key!! [U] : ", "111111111111111191111"));
  for (int column = 22; column <= 80; ++column) EXPECT_EQ(screen.cell(column, 13).ch, ' ');
}

TEST(MainMenuScreen, DrawsEveryRowWithItsCellsAndColours) {
  Launcher launcher;
  launcher.console.MoveCursor(20, 20);
  launcher.console.PutText("left over from before");
  launcher.menu.DrawMenu();
  const console::Screen& screen = launcher.console.screen();
  ExpectMenu(screen);
  EXPECT_EQ(launcher.console.CursorColumn(), 1);
  EXPECT_EQ(launcher.console.CursorRow(), 14);
  // White on black is current for what follows.
  EXPECT_EQ(launcher.console.attribute(), console::MakeAttribute(console::kWhite, console::kBlack));
}

TEST(ExitScreen, CentresTheFiveLinesInThreeTonesOnRowsThreeToSeven) {
  // Each line's visible text and its colours, one digit per cell.
  struct Line {
    std::string_view text;
    std::string_view colours;
  };
  const Line lines[] = {
      {"Coded by -=Quillfire=- \x99\x9F Saltmarsh Software",
       "F78888F7777777777777777F77F788888888F7888888"},
      {"-=The Rusted Lantern=- [803]555-0147", "77777777777777777777777F788888888888"},
      {"Ember, Wyrmcoil, Driftglass MEMBER BOARD", "F788888F788888888F7888888888F788888F7888"},
      {"KestrelNet Regional Hub (42:1203/7)", "F7888888888F78888888F788F7888888888"},
      {"Comments and suggestions to: quillfire@rusted-lantern.example",
       "F78888888F788F78888888888F78877777777777777777777777777777777"},
  };
  Launcher launcher;
  launcher.console.SetForeground(console::kWhite);
  launcher.console.ClearScreen();
  quickkeys::launcher::DrawExitScreen(launcher.writer);
  const console::Screen& screen = launcher.console.screen();
  for (int row : {1, 2, 8, 9}) EXPECT_TRUE(RowIsBlank(screen, row)) << "row " << row;
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i + 1);
    const int row = 3 + i;
    const int length = static_cast<int>(lines[i].text.size());
    const int start = 1 + (78 - length) / 2;
    for (int column = 1; column < start; ++column) EXPECT_EQ(screen.cell(column, row).ch, ' ');
    EXPECT_TRUE(RowHolds(screen, row, start, lines[i].text, lines[i].colours));
    for (int column = start + length; column <= 80; ++column)
      EXPECT_EQ(screen.cell(column, row).ch, ' ');
  }
  EXPECT_EQ(launcher.console.CursorColumn(), 1);
  EXPECT_EQ(launcher.console.CursorRow(), 10);
}

TEST(MainMenuRun, EnterStartsTheUserEditorThenTheMenuComesBackFadedInAgain) {
  const launcher_test::StandInDirectory dir;
  const std::string record = dir.Record();
  const std::string interpreter = dir.Interpreter();
  Launcher launcher({"COMSPEC=" + interpreter, "STAND_IN_RECORD=" + record});
  launcher.terminal.Type("x\rq");
  launcher.menu.RunMainMenu();
  EXPECT_EQ(launcher.menu.menu_key(), 'Q');
  const auto records = launcher_test::ReadStandInRecords(record);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].at("argv[2]"), "corvance user local");
  // Two passes, each with a fade-in of 64 steps of 20 ms.
  EXPECT_EQ(launcher.clock.waits(), std::vector<std::uint16_t>(128, 20));
  ExpectMenu(launcher.console.screen());
}

TEST(MainMenuRun, EachHotKeyStartsItsTool) {
  const launcher_test::StandInDirectory dir;
  const std::string record = dir.Record();
  const std::string interpreter = dir.Interpreter();
  Launcher launcher({"COMSPEC=" + interpreter, "STAND_IN_RECORD=" + record});
  launcher.terminal.Type("usmcQ");
  launcher.menu.RunMainMenu();
  const auto records = launcher_test::ReadStandInRecords(record);
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].at("argv[2]"), "corvance user local");
  EXPECT_EQ(records[1].at("argv[2]"), "corvance string local");
  EXPECT_EQ(records[2].at("argv[2]"), "corvance modem local");
  EXPECT_EQ(records[3].at("argv[2]"), "corvance config local");
}

TEST(MainMenuRun, AFailedStartLeavesTheMessageUntilTheNextPassClearsIt) {
  Launcher launcher;  // no COMSPEC at all
  launcher.terminal.Type("m");
  // The input ends at the second prompt: the key read ends the program.
  EXPECT_THROW(launcher.menu.RunMainMenu(), console::ProgramExit);
  ExpectMenu(launcher.console.screen());
}

TEST(ProgramRun, QuitShowsTheExitScreenAndEndsWithCodeZero) {
  Launcher launcher;
  launcher.terminal.Type("q");
  // The normal end is a return, not an exception.
  int code = -1;
  EXPECT_NO_THROW(code = quickkeys::launcher::RunQuickkeys(launcher.console, launcher.palette,
                                                           launcher.menu, launcher.writer));
  EXPECT_EQ(code, 0);
  // Fade-out, the menu's fade-in, fade-out, the exit screen's fade-in.
  EXPECT_EQ(launcher.clock.waits(), std::vector<std::uint16_t>(256, 20));
  const console::Screen& screen = launcher.console.screen();
  EXPECT_TRUE(RowIsBlank(screen, 1));
  EXPECT_EQ(screen.cell(1 + (78 - 44) / 2, 3).ch, 'C');
  EXPECT_EQ(launcher.console.CursorColumn(), 1);
  EXPECT_EQ(launcher.console.CursorRow(), 10);
  // The palette is back where it was after the menu's fade-in.
  EXPECT_EQ(launcher.console.colours().Read(7), console::ColourTable::DefaultValue(7));
}

}  // namespace
