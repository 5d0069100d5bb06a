// The launcher's screens on the screen model: the menu and the exit
// screen against their golden screens (tests/quickkeys/launcher/golden),
// and whole runs driven by typed keys (fades paced by a recording clock).
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/keyboard.h"
#include "console/posix/clocks.h"
#include "console/posix/posix_signal_flags.h"
#include "console/posix/program_exit.h"
#include "console/posix/signals.h"
#include "quickkeys/coded_text/ansi_interpreter.h"
#include "quickkeys/coded_text/coded_writer.h"
#include "quickkeys/effects/palette.h"
#include "quickkeys/launcher/exit_screen.h"
#include "quickkeys/launcher/main_menu.h"
#include "quickkeys/launcher/program_run.h"
#include "quickkeys/launcher/tool_launcher.h"
#include "tests/doubles/recording_clock.h"
#include "tests/doubles/scripted_keys_terminal.h"
#include "tests/support/golden_screen.h"
#include "tests/support/launcher_test_support.h"

namespace {

// One instance of each part, as the program wires them, over a terminal
// whose keyboard sends the typed bytes.
struct Launcher {
  explicit Launcher(std::vector<std::string> environment_entries = {})
      : environment(std::move(environment_entries)) {
    console.StartConsole();
  }

  console::PosixSignalFlags signal_flags;
  test_doubles::ScriptedKeysTerminal terminal;
  console::Console console{terminal, console::RenderOptions{}, signal_flags, &terminal};
  quickkeys::coded_text::AnsiInterpreter interpreter{console};
  quickkeys::coded_text::CodedWriter writer{console, interpreter};
  console::Keyboard keyboard{console, terminal, signal_flags};
  test_doubles::RecordingClock clock;
  quickkeys::effects::Palette palette{console, clock};
  console::SignalHandlers handlers;
  launcher_test::Environment environment;
  quickkeys::launcher::ToolLauncher tools{console, writer, handlers, signal_flags,
                                          environment.get()};
  quickkeys::launcher::MainMenu menu{console, writer, keyboard, palette, tools};
};

// The golden screens of tests/quickkeys/launcher/golden.
test_support::GoldenScreen Golden(const std::string& name) {
  return test_support::GoldenScreen::Load(std::string(LAUNCHER_GOLDEN_DIR) + "/" + name);
}

// The menu as the screen model holds it after one pass's drawing.
void ExpectMenu(const console::Screen& screen) {
  EXPECT_TRUE(test_support::ModelShows(screen, Golden("menu.txt")));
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
  Launcher launcher;
  launcher.console.SetForeground(console::kWhite);
  launcher.console.ClearScreen();
  quickkeys::launcher::DrawExitScreen(launcher.writer);
  EXPECT_TRUE(test_support::ModelShows(launcher.console.screen(), Golden("exit_screen.txt")));
  EXPECT_EQ(launcher.console.CursorColumn(), 1);
  EXPECT_EQ(launcher.console.CursorRow(), 10);
}

// Each key that starts a tool, Enter among them, and the menu drawn and
// faded in again after each; Q ends the passes.
TEST(MainMenuRun, EachKeyStartsItsToolThenTheMenuComesBackFadedInAgain) {
  struct Case {
    const char* name;
    std::string typed;
    std::vector<std::string> commands;  // started, in order
  };
  const Case cases[] = {
      {"Enter, after a key outside the set", "x\rq", {"corvance user local"}},
      {"each hot key, in either case",
       "usmcQ",
       {"corvance user local", "corvance string local", "corvance modem local",
        "corvance config local"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const launcher_test::StandInDirectory dir;
    const std::string record = dir.Record();
    Launcher launcher({"COMSPEC=" + dir.Interpreter(), "STAND_IN_RECORD=" + record});
    launcher.terminal.Type(c.typed);
    launcher.menu.RunMainMenu();
    EXPECT_EQ(launcher.menu.menu_key(), 'Q');
    std::vector<std::string> started;
    for (const auto& r : launcher_test::ReadStandInRecords(record))
      started.push_back(r.at("argv[2]"));
    EXPECT_EQ(started, c.commands);
    // A pass for each tool and the last, each with a fade-in of 64 steps of 20 ms.
    EXPECT_EQ(launcher.clock.waits(), std::vector<std::uint16_t>(64 * (c.commands.size() + 1), 20));
    ExpectMenu(launcher.console.screen());
  }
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
  EXPECT_TRUE(test_support::ModelShows(launcher.console.screen(), Golden("exit_screen.txt")));
  EXPECT_EQ(launcher.console.CursorColumn(), 1);
  EXPECT_EQ(launcher.console.CursorRow(), 10);
  // The palette is back where it was after the menu's fade-in.
  EXPECT_EQ(launcher.console.ReadColour(7), console::ColourTable::DefaultValue(7));
}

}  // namespace
