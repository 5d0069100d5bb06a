// quickkeys in the terminals sysops run (pterm, xterm, st) on an X server
// of its own (Xvfb on a free display), its keys typed on the terminal's
// own keyboard with xdotool; the stand-in interpreter named in COMSPEC
// notes which tool each key started. pterm is PuTTY's terminal: with the
// application cursor mode quickkeys sets, its Ctrl+arrows come as the
// normal mode's arrows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/launcher_test_support.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/typed_keys.h"
#include "tests/support/x_terminal.h"

namespace {

using launcher_test::ReadStandInRecords;
using launcher_test::StandInDirectory;
using test_support::Await;
using test_support::Child;
using test_support::WaitsForAKey;
using test_support::Which;
using test_support::Xdotool;
using test_support::XServer;

struct TerminalCase {
  const char* name;
  const char* program;
  std::vector<std::string> options;  // before -e and the command
};

void PrintTo(const TerminalCase& terminal, std::ostream* os) { *os << terminal.name; }

class TerminalKeysTest : public ::testing::TestWithParam<TerminalCase> {};

// The keys typed at the menu, each line after the menu waits again, and
// the tool they start: the same in every terminal, as on a PC. Ctrl+Left
// chooses S (its scan code is 's'), Ctrl+Right (scan code 't') nothing,
// Right M (scan code 'M'). A plain arrow first shows the terminal honours
// the cursor mode.
TEST_P(TerminalKeysTest, ArrowsAndCtrlArrowsTypedOnTheTerminalsKeyboard) {
  const TerminalCase& terminal = GetParam();
  for (const char* tool : {"Xvfb", "xdotool", terminal.program}) {
    if (Which(tool).empty()) {
      // CI installs them all (tools/install-test-deps.sh).
      if (std::getenv("CI") != nullptr) FAIL() << tool << " is not installed";
      GTEST_SKIP() << tool << " is not installed";
    }
  }
  StandInDirectory dir;
  const XServer server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  const std::string pid_file = dir.PathOf("pid");
  std::vector<std::string> argv = {Which(terminal.program)};
  argv.insert(argv.end(), terminal.options.begin(), terminal.options.end());
  argv.insert(argv.end(),
              {"-e", "/bin/sh", "-c",
               "echo $$ > '" + pid_file + "' && exec '" + std::string(QUICKKEYS) + "'"});
  const Child term(argv, {"DISPLAY=" + server.display(), "COMSPEC=" + dir.Interpreter(),
                          "STAND_IN_RECORD=" + dir.Record(), "LC_ALL=C.UTF-8"});
  ASSERT_GT(term.pid(), 0);
  const std::string window = Xdotool(
      server.display(), {"search", "--sync", "--onlyvisible", "--pid", std::to_string(term.pid())});
  ASSERT_FALSE(window.empty()) << "no window of " << terminal.program;
  Xdotool(server.display(),
          {"windowfocus", "--sync", window.substr(0, window.find_first_of('\n'))});
  ASSERT_TRUE(Await([&] { return !test_support::ReadFile(pid_file).empty(); }));
  const pid_t quickkeys = std::atoi(test_support::ReadFile(pid_file).c_str());

  const test_support::TypedStep steps[] = {
      {{"Left", "ctrl+Left"}, "corvance string local"},
      {{"Left", "ctrl+Right", "u"}, "corvance user local"},
      {{"Right"}, "corvance modem local"},
  };
  test_support::TypeStepsAndCheckStarts(server.display(), quickkeys, dir.Record(), steps);
  if (HasFatalFailure()) return;
  const std::size_t starts = std::size(steps);
  ASSERT_TRUE(Await([&] { return WaitsForAKey(quickkeys); }));
  Xdotool(server.display(), {"key", "q"});
  EXPECT_TRUE(Await([&] { return !test_support::Alive(quickkeys); })) << "q did not end quickkeys";
  EXPECT_EQ(ReadStandInRecords(dir.Record()).size(), starts);
}

INSTANTIATE_TEST_SUITE_P(RealTerminals, TerminalKeysTest,
                         ::testing::Values(TerminalCase{"pterm", "pterm", {"-geometry", "80x25"}},
                                           TerminalCase{"xterm", "xterm", {"-geometry", "80x25"}},
                                           TerminalCase{"st", "stterm", {"-g", "80x25"}}),
                         [](const ::testing::TestParamInfo<TerminalCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
