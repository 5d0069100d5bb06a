// The sysop's interpreter script tools/comspec.sh on a real pseudo-terminal
// and without one: a command that fails is named with its exit status and
// the script waits for Enter before it returns, so that the menu's redraw
// does not wipe the message unread; a command that succeeds, or one run
// without a terminal, returns at once. The exit status is the command's.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/pty_process.h"
#include "tests/support/scratch_dir.h"

namespace {

using test_support::ProcessOptions;
using test_support::PtyProcess;

ProcessOptions ScriptOptions(const std::string& command) {
  ProcessOptions options({"/bin/sh", COMSPEC_SCRIPT, "/C", command});
  options.Env("TERM=xterm").Env("PATH=/nonexistent:/usr/bin:/bin");
  return options;
}

std::string State(PtyProcess& process) {
  return std::string(process.Running() ? "running" : "ended") + "\nscreen:\n" +
         process.screen().Text() + "\noutput:\n" + process.output();
}

TEST(ComspecScript, FailedCommandIsNamedAndWaitsForEnter) {
  struct Case {
    std::string command;
    std::string line;
    int status;
  };
  const Case cases[] = {
      {"exit 3", "exit 3: exit status 3 - press Enter to go back", 3},
      {"corvance user local", "corvance user local: exit status 127 - press Enter to go back", 127},
  };
  for (const Case& c : cases) {
    PtyProcess process(ScriptOptions(c.command));
    ASSERT_TRUE(process.WaitForOutput(c.line)) << c.command << "\n" << State(process);
    // Still waiting: nothing but Enter lets it go.
    process.Pump(std::chrono::milliseconds(200));
    EXPECT_TRUE(process.Running()) << c.command << "\n" << State(process);
    process.Send("\r");
    EXPECT_EQ(process.Wait(), c.status) << c.command << "\n" << State(process);
  }
}

TEST(ComspecScript, SucceedingCommandReturnsAtOnce) {
  PtyProcess process(ScriptOptions("printf ran"));
  const int status = process.Wait();
  EXPECT_EQ(status, 0) << State(process);
  EXPECT_EQ(process.output(), "ran") << State(process);
}

TEST(ComspecScript, WithoutTerminalNothingIsAsked) {
  const auto result = test_support::RunWithoutTerminal(ScriptOptions("echo out; exit 5"));
  EXPECT_EQ(result.exit_code, 5);
  EXPECT_EQ(result.out, "out\n");
}

// A command text that begins with - or + is the command, not an option of
// the sh that runs it, whichever shell is sh (dash as Debian's, bash as
// other systems').
TEST(ComspecScript, ACommandThatBeginsWithADashOrPlusIsRunAsTheCommand) {
  const test_support::ScratchDir dir("comspec-");
  for (const std::string name : {"-tool", "+tool"}) {
    dir.Write(name, "#!/bin/sh\nprintf '%s ran with %s' '" + name + "' \"$1\"\n", 0755);
  }
  struct Case {
    const char* shell;
    const char* command;
    const char* out;
  };
  const Case cases[] = {
      {"/usr/bin/dash", "-tool x", "-tool ran with x"},
      {"/usr/bin/dash", "+tool y", "+tool ran with y"},
      {"/usr/bin/bash", "-tool x", "-tool ran with x"},
      {"/usr/bin/bash", "+tool y", "+tool ran with y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.shell) + " " + c.command);
    const test_support::ScratchDir bin("comspec-sh-");
    bin.Symlink("sh", c.shell);
    ProcessOptions options({c.shell, COMSPEC_SCRIPT, "/C", c.command});
    options.Env("PATH=" + bin.path() + ":" + dir.path() + ":/usr/bin:/bin");
    const auto result = test_support::RunWithoutTerminal(options);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, c.out) << result.err;
  }
}

}  // namespace
