// The tool start with real child processes: a stand-in interpreter notes
// the arguments, modes and signal state it finds; failing starts give the
// console's error number and the failure message on the screen model.
#include "quickkeys/launcher/tool_launcher.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/posix/child_process.h"
#include "console/posix/error_number.h"
#include "console/posix/posix_signal_flags.h"
#include "console/posix/signals.h"
#include "quickkeys/coded_text/ansi_interpreter.h"
#include "quickkeys/coded_text/coded_writer.h"
#include "quickkeys/launcher/command_interpreter.h"
#include "tests/doubles/hand_over_terminal.h"
#include "tests/support/launcher_test_support.h"

namespace {

using launcher_test::Environment;
using launcher_test::ReadStandInRecords;
using launcher_test::RowHolds;
using launcher_test::RowIsBlank;
using launcher_test::StandInDirectory;

// The commands of the four tools, as the menu starts them.
constexpr std::string_view kUserEditorCommand = "corvance user local";
constexpr std::string_view kStringEditorCommand = "corvance string local";
constexpr std::string_view kModemConfigCommand = "corvance modem local";
constexpr std::string_view kSystemConfigCommand = "corvance config local";

// The failure message as the screen shows it, and its colours (the first
// letter in the colour current before it: white after the menu's prompt).
constexpr std::string_view kFailureGlyphs =
    "i\x9F Y\x99U G\xEE\xC5 \xC5Hi$ M\xEE$$\x8EG\xEE .. C\x99NGR\x8E"
    "D$ \xC5Hi$ i$ \x8E B\x96G";
// The leading F holds only while white is current before the start, so the fixture and the loop
// over failing starts both set it.
constexpr std::string_view kFailureColours = "F991911199991199199991999991911191999119919999191";

class ToolLauncherTest : public ::testing::Test {
 protected:
  ToolLauncherTest()
      : terminal_(Record()),
        console_(terminal_, console::RenderOptions{}, signal_flags_, nullptr, &terminal_) {
    console_.StartConsole();
    console_.ClearScreen();
    // Column 1 of row 14 in white is the state the menu leaves behind; the rows and colours
    // expected below count from there.
    console_.MoveCursor(1, 14);
    console_.SetForeground(console::kWhite);
  }

  std::string Interpreter() const { return dir_.Interpreter(); }
  std::string Record() const { return dir_.Record(); }

  // One start with COMSPEC set to comspec (none when comspec is null)
  // and the extra environment entries given.
  std::uint8_t Run(const char* comspec, std::string_view command,
                   std::vector<std::string> extra = {}) {
    // The child learns from its environment where to write, so the record path travels in the same
    // entries that hold COMSPEC.
    std::vector<std::string> entries = {"STAND_IN_RECORD=" + Record(), "PATH=/usr/bin:/bin"};
    // A null comspec leaves the entry out, while an empty one still adds "COMSPEC="; the failing
    // starts try both.
    if (comspec != nullptr) entries.push_back(std::string("COMSPEC=") + comspec);
    for (std::string& entry : extra) entries.push_back(std::move(entry));
    const Environment environment(std::move(entries));
    // Each start gets a new launcher, so the status returned below can't be left over from an
    // earlier one.
    quickkeys::launcher::ToolLauncher tools(console_, writer_, handlers_, signal_flags_,
                                            environment.get());
    tools.RunLocalTool(console::ShortString(command));
    return tools.last_start_status();
  }

  std::vector<launcher_test::StandInRecord> Records() const { return ReadStandInRecords(Record()); }

  // Members are built in this order: dir_ comes first because the constructor asks it for the
  // record path that terminal_ takes, and console_ follows the terminal and the signal flags it is
  // given.
  StandInDirectory dir_;
  console::PosixSignalFlags signal_flags_;
  test_doubles::HandOverTerminal terminal_;
  console::Console console_;
  quickkeys::coded_text::AnsiInterpreter interpreter_{console_};
  quickkeys::coded_text::CodedWriter writer_{console_, interpreter_};
  console::SignalHandlers handlers_;
};

TEST_F(ToolLauncherTest, EachToolCommandReachesTheInterpreterAfterSlashC) {
  // A signal blocked here is not blocked in the child.
  sigset_t blocked, saved;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGUSR1);
  // A signal mask survives fork and exec, so without a reset the child would report SIGUSR1 as
  // blocked.
  sigprocmask(SIG_BLOCK, &blocked, &saved);
  for (std::string_view command :
       {kUserEditorCommand, kStringEditorCommand, kModemConfigCommand, kSystemConfigCommand}) {
    SCOPED_TRACE(std::string(command));
    // Records collect in one file, so it is removed before each start; the count of 1 then stands
    // for this command alone.
    unlink(Record().c_str());
    EXPECT_EQ(Run(Interpreter().c_str(), command), console::kStartSucceeded);
    const auto records = Records();
    ASSERT_EQ(records.size(), 1u);
    // Interpreter, /C and command: the command stays one argument in spite of its spaces, so
    // "corvance user local" arrives whole as argv[2].
    EXPECT_EQ(records[0].at("argc"), "3");
    EXPECT_EQ(records[0].at("argv[0]"), Interpreter());
    EXPECT_EQ(records[0].at("argv[1]"), "/C");
    EXPECT_EQ(records[0].at("argv[2]"), command);
    // A freshly started program's signal state.
    EXPECT_EQ(records[0].at("ignored"), "");
    EXPECT_EQ(records[0].at("blocked"), "0");
  }
  sigprocmask(SIG_SETMASK, &saved, nullptr);
}

TEST_F(ToolLauncherTest, TheTerminalIsHandedOverForTheChildsRunOnly) {
  Run(Interpreter().c_str(), kModemConfigCommand);
  EXPECT_EQ(terminal_.events(), (std::vector<std::string>{"suspend:absent", "resume:present"}));
}

TEST_F(ToolLauncherTest, ASuccessfulStartWritesOnlyANewLine) {
  // The child's exit code has no part in the status. A shell gives 127 for a command it can't
  // find, and even that counts as a successful start.
  for (const char* exit_code : {"0", "1", "3", "127"}) {
    SCOPED_TRACE(exit_code);
    // A start moves the cursor down a row, so every round goes back to row 14.
    console_.ClearScreen();
    console_.MoveCursor(1, 14);
    EXPECT_EQ(
        Run(Interpreter().c_str(), kUserEditorCommand, {std::string("STAND_IN_EXIT=") + exit_code}),
        console::kStartSucceeded);
    EXPECT_TRUE(RowIsBlank(console_.screen(), 14));
    EXPECT_EQ(console_.CursorColumn(), 1);
    EXPECT_EQ(console_.CursorRow(), 15);
  }
}

TEST_F(ToolLauncherTest, AStartThatFailsGivesTheErrorNumberAndTheMessage) {
  const std::string missing = dir_.PathOf("missing");
  const std::string directory = dir_.PathOf("directory");
  const std::string not_executable = dir_.PathOf("plain-file");
  const std::string no_program = dir_.PathOf("no-program");
  // A regular file stands where the path needs a directory, which the system reports differently
  // from a missing last name: path not found, not file not found.
  const std::string under_a_file = not_executable + "/sh";
  mkdir(directory.c_str(), 0755);
  test_support::WriteFile(not_executable, "#!/bin/sh\nexit 0\n", 0644);
  // The execute bit is set, so the start gets past the permission check and fails only on the
  // contents, with ENOEXEC.
  test_support::WriteFile(no_program, std::string("\x01\x02 not a program\n"), 0755);

  struct Case {
    const char* name;
    const char* comspec;  // null: no COMSPEC in the environment
    std::uint8_t status;
  };
  const Case cases[] = {
      {"COMSPEC unset", nullptr, console::kErrorFileNotFound},
      {"COMSPEC empty", "", console::kErrorFileNotFound},
      {"no such file", missing.c_str(), console::kErrorFileNotFound},
      {"a file as a directory", under_a_file.c_str(), console::kErrorPathNotFound},
      {"a directory", directory.c_str(), console::kErrorAccessDenied},
      {"not executable", not_executable.c_str(), console::kErrorAccessDenied},
      {"no program", no_program.c_str(),
       console::ErrorNumberFor(ENOEXEC, console::FileOperation::kOpen)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    console_.ClearScreen();
    console_.MoveCursor(1, 14);
    // The first letter takes the current colour, so white is set again and doesn't depend on how
    // the last round's message ended.
    console_.SetForeground(console::kWhite);
    EXPECT_EQ(Run(c.comspec, kUserEditorCommand), c.status);
    EXPECT_TRUE(RowHolds(console_.screen(), 14, 1, kFailureGlyphs, kFailureColours));
    // The message has 49 glyphs, so this is column 50: nothing may follow the last letter.
    EXPECT_EQ(console_.screen().cell(static_cast<int>(kFailureGlyphs.size()) + 1, 14).ch,
              console::kSpace);
    // The message's own line end, then the new line of every start.
    EXPECT_TRUE(RowIsBlank(console_.screen(), 15));
    EXPECT_EQ(console_.CursorColumn(), 1);
    EXPECT_EQ(console_.CursorRow(), 16);
  }
  EXPECT_FALSE(test_support::FileExists(Record()));
}

TEST_F(ToolLauncherTest, ALongComspecIsCutTo79Characters) {
  // A directory name that makes the interpreter's path exactly 79 long.
  const std::string prefix = dir_.path() + "/";
  // With a prefix of 20 characters, 56 are left for the name: 20 + 56 + 3 = 79. The sum is
  // unsigned, so the prefix must stay short enough to leave room.
  const std::size_t room = 79 - prefix.size() - std::string("/sh").size();
  const std::string directory = prefix + std::string(room, 'd');
  mkdir(directory.c_str(), 0755);
  const std::string path = directory + "/sh";
  ASSERT_EQ(path.size(), 79u);
  ASSERT_EQ(symlink(STAND_IN_INTERPRETER, path.c_str()), 0);

  // The tail joins the last name without a slash. Uncut, the value would name no file and the
  // start would fail, so success already shows the cut, and argv[0] shows where it falls.
  const std::string comspec = path + "-and-what-follows-is-not-part-of-the-path";
  EXPECT_EQ(Run(comspec.c_str(), kUserEditorCommand), console::kStartSucceeded);
  const auto records = Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].at("argv[0]"), path);
}

TEST_F(ToolLauncherTest, TheFirstComspecEntryCountsAndOnlyAnExactName) {
  const Environment environment(
      {"COMSPECX=/nowhere", "comspec=/nowhere", "COMSPEC=/first", "COMSPEC=/second"});
  // The first two entries differ from the name by a further letter and by case; both are passed
  // over, and the later duplicate changes nothing.
  EXPECT_EQ(quickkeys::launcher::LookupComspec(environment.get()).view(), "/first");
  const Environment none({"PATH=/bin"});
  EXPECT_TRUE(quickkeys::launcher::LookupComspec(none.get()).empty());
  const std::string long_value(300, 'x');
  const Environment too_long({"COMSPEC=" + long_value});
  // The lookup itself keeps 255 of the 300 characters; the limit of 79 applies only when the
  // interpreter is started.
  EXPECT_EQ(quickkeys::launcher::LookupComspec(too_long.get()).size(), 255u);
}

TEST_F(ToolLauncherTest, TheCommandTailIsCutTo126Characters) {
  const std::string command(200, 'k');
  EXPECT_EQ(Run(Interpreter().c_str(), command), console::kStartSucceeded);
  const auto records = Records();
  ASSERT_EQ(records.size(), 1u);
  // The tail's 126 characters include "/C " in front of the command, which takes 3 of them and
  // leaves 123 of the 200.
  EXPECT_EQ(records[0].at("argv[2]"), std::string(126 - 3, 'k'));
}

TEST_F(ToolLauncherTest, ToolCommandKeepsAtMost127Characters) {
  const Environment environment({"COMSPEC=" + Interpreter(), "STAND_IN_RECORD=" + Record()});
  // Run keeps its launcher to itself, so this test builds its own to read the command after the
  // start.
  quickkeys::launcher::ToolLauncher tools(console_, writer_, handlers_, signal_flags_,
                                          environment.get());
  tools.RunLocalTool(console::ShortString(std::string(200, 'k')));
  EXPECT_EQ(tools.tool_command().size(), 127u);
}

TEST_F(ToolLauncherTest, ABreakWhileTheChildRunsIsNotTheProgramsAndHandlingComesBack) {
  // The stand-in sends SIGINT to this process before it ends.
  EXPECT_EQ(Run(Interpreter().c_str(), kUserEditorCommand, {"STAND_IN_KILL_PARENT=1"}),
            console::kStartSucceeded);
  // The signal did arrive in this process, but during the child's run it must leave no break for
  // the menu to find.
  EXPECT_FALSE(signal_flags_.BreakPending());
  struct sigaction now {};
  // A null new action only reads the current one. Neither the default nor ignoring may be left in
  // place after the child ends.
  sigaction(SIGINT, nullptr, &now);
  EXPECT_NE(now.sa_handler, SIG_DFL);
  EXPECT_NE(now.sa_handler, SIG_IGN);
  // The program's own handler sets the break again.
  ASSERT_EQ(raise(SIGINT), 0);
  // A signal raised by a thread for itself is handled before raise returns, so the flag can be
  // read at once.
  EXPECT_TRUE(signal_flags_.BreakPending());
  signal_flags_.ClearBreak();
}

TEST_F(ToolLauncherTest, TheSysopsInterpreterScriptRunsTheCommand) {
  const std::string script = dir_.PathOf("comspec.sh");
  ASSERT_EQ(symlink(COMSPEC_SCRIPT, script.c_str()), 0);
  const std::string marker = dir_.PathOf("ran");
  // The marker holds the shell's own $0 besides the text, which shows that a shell named sh ran
  // the command. The exit code 4 takes the script down its path for failed commands.
  const std::string command = "printf '%s' \"$0 ran\" > " + marker + "; exit 4";
  // After a failed command the script waits for Enter when its input and
  // output are a terminal, as they are when this test is started from one.
  const int saved_stdin = dup(STDIN_FILENO);
  const int no_input = open("/dev/null", O_RDONLY);
  dup2(no_input, STDIN_FILENO);
  close(no_input);
  // The start returns after the script has ended, so the marker is complete when it is read below.
  EXPECT_EQ(Run(script.c_str(), command), console::kStartSucceeded);
  dup2(saved_stdin, STDIN_FILENO);
  close(saved_stdin);
  EXPECT_EQ(test_support::ReadFile(marker), "sh ran");
}

}  // namespace
