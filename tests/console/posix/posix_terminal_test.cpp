// PosixTerminal through a real pseudo-terminal: the modes while the
// program runs and after every way out, the break and termination rules,
// output under redirection, and the run without any terminal.
#include "console/posix/posix_terminal.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "tests/support/mode_expectations.h"
#include "tests/support/process_report.h"
#include "tests/support/pty_process.h"
#include "tests/support/sanitizer.h"
#include "tests/support/scratch_dir.h"

namespace console {
namespace {

using namespace std::chrono_literals;
using test_support::ExpectSameModes;
using test_support::ProcessOptions;
using test_support::PtyProcess;
using test_support::Redirect;
using test_support::RunResult;
using test_support::RunWithoutTerminal;
using test_support::TempFile;

// Names of the temporary files these tests make begin with this.
constexpr std::string_view kTempFilePrefix = "posix_terminal_test_";

ProcessOptions Probe(const char* mode, const char* action) {
  return ProcessOptions({CONSOLE_PROBE_PATH, mode, action})
      .Env("LC_ALL=C.UTF-8")
      .Env("TERM=xterm-256color")
      .Env("COLORTERM=truecolor");
}

std::size_t Count(const std::string& haystack, const std::string& needle) {
  std::size_t n = 0;
  for (auto at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1))
    ++n;
  return n;
}

TEST(PosixTerminal, OutputModeWhileRunningAndRestoredAfter) {
  PtyProcess p(Probe("output", "wait"));
  const termios start = p.initial_modes();
  ASSERT_TRUE(p.WaitForOutput("waiting"));
  const termios running = p.SlaveModes();
  EXPECT_EQ(running.c_lflag & ECHOCTL, 0u);
  EXPECT_EQ(running.c_oflag & OPOST, 0u);
  EXPECT_NE(running.c_lflag & ECHO, 0u) << "keys still echo";
  EXPECT_NE(running.c_lflag & ICANON, 0u);
  p.Signal(SIGTERM);
  EXPECT_EQ(p.Wait(), 255);
  ExpectSameModes(p.SlaveModes(), start);
}

TEST(PosixTerminal, RawKeyModeDeliversControlKeysAsCharacters) {
  PtyProcess p(Probe("raw", "keys"));
  const termios start = p.initial_modes();
  ASSERT_TRUE(p.WaitForOutput("keys:"));
  const termios running = p.SlaveModes();
  EXPECT_EQ(running.c_lflag & (ECHO | ICANON), 0u);
  EXPECT_NE(running.c_lflag & ISIG, 0u);
  EXPECT_EQ(running.c_iflag & (IXON | ICRNL), 0u);
  EXPECT_EQ(running.c_cc[VQUIT], 0x1C);
  p.Send("\x03\x1a\x16\x13\x11\x0f\r");
  p.Send("q");
  EXPECT_EQ(p.Wait(), 0);
  EXPECT_EQ(p.screen().RowText(1), "keys: 03 1a 16 13 11 0f 0d end");
  ExpectSameModes(p.SlaveModes(), start);
}

TEST(PosixTerminal, BreakShowsCaretCOnceAndEndsWith255) {
  struct Case {
    const char* mode;
    const char* action;
    const char* key;
  } cases[] = {
      {"output", "wait", "\x03"},  // Ctrl+C raises SIGINT
      {"raw", "keys", "\x1c"},     // Ctrl+\ raises SIGQUIT
  };
  for (const Case& c : cases) {
    PtyProcess p(Probe(c.mode, c.action));
    const termios start = p.initial_modes();
    ASSERT_TRUE(p.WaitFor([](const auto& screen, const auto&) {
      return screen.RowText(1) == "waiting" || screen.RowText(1) == "keys:";
    }));
    p.Send(c.key);
    EXPECT_EQ(p.Wait(), 255) << c.mode;
    EXPECT_EQ(Count(p.output(), "^C"), 1u) << c.mode;
    EXPECT_EQ(p.screen().CursorColumn(), 1) << c.mode;
    ExpectSameModes(p.SlaveModes(), start);
  }
}

TEST(PosixTerminal, TerminationEndsWith255AndWritesNothing) {
  for (int signo : {SIGTERM, SIGHUP}) {
    PtyProcess p(Probe("output", "wait"));
    ASSERT_TRUE(p.WaitForOutput("waiting\r\n"));
    const std::size_t before = p.output().size();
    p.Signal(signo);
    EXPECT_EQ(p.Wait(), 255) << signo;
    // Nothing but the default rendition put back.
    EXPECT_EQ(p.output().substr(before), "\x1b[0m") << signo;
  }
}

// A termination request cuts a millisecond wait short (this one would
// last over a minute) and ends the program with nothing more written.
TEST(PosixTerminal, TerminationEndsAMillisecondWait) {
  for (int signo : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signo);
    PtyProcess p(Probe("output", "delay"));
    ASSERT_TRUE(p.WaitForOutput("waiting\r\n")) << test_support::Report(p);
    const std::size_t before = p.output().size();
    p.Signal(signo);
    EXPECT_EQ(p.Wait(30s), 255) << test_support::Report(p);
    EXPECT_EQ(p.output().substr(before), "\x1b[0m") << test_support::Report(p);
    ExpectSameModes(p.SlaveModes(), p.initial_modes());
  }
}

// An exception that is not the program's own way out still leaves
// through main: the terminal's modes are back, the exit code is 255 and
// nothing about it is written.
TEST(PosixTerminal, AnyExceptionEndsWith255SilentlyWithTheModesBack) {
  for (const char* mode : {"output", "raw"}) {
    SCOPED_TRACE(mode);
    PtyProcess p(Probe(mode, "throw"));
    const termios start = p.initial_modes();
    EXPECT_EQ(p.Wait(), 255) << p.screen().Text();
    EXPECT_EQ(p.screen().Text(), "thrown");
    ExpectSameModes(p.SlaveModes(), start);
  }
}

// A fault of the program itself (a stack overflow, abort() as a failed
// assertion calls it) puts the terminal back from the signal's handler:
// the start modes and the restore sequence after the last output, and
// the program ends by the signal, so that its exit status and a core dump
// say what happened.
TEST(PosixTerminal, AFaultPutsTheTerminalBackAndEndsByItsSignal) {
  const rlimit no_core{0, 0};
  ASSERT_EQ(setrlimit(RLIMIT_CORE, &no_core), 0);
  struct Case {
    const char* action;
    int signo;
  };
  const Case cases[] = {{"overflow", SIGSEGV}, {"abort", SIGABRT}};
  for (const char* mode : {"output", "raw"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(mode) + " " + c.action);
      PtyProcess p(Probe(mode, c.action));
      EXPECT_EQ(p.Wait(), test_support::DeathBy(c.signo)) << test_support::Report(p);
      // The sanitizer's report, where it ends the program, follows the restore.
      const bool reported = test_support::SanitizerReports(c.signo);
      const std::string output = p.output();
      const std::string restore = "crashing\x1b[0m\x1b[?25h";
      if (reported) {
        EXPECT_NE(output.find(restore), std::string::npos) << test_support::Report(p);
      } else {
        ASSERT_GE(output.size(), restore.size()) << test_support::Report(p);
        EXPECT_EQ(test_support::Escaped(output.substr(output.size() - restore.size())),
                  test_support::Escaped(restore))
            << test_support::Report(p);
      }
      ExpectSameModes(p.SlaveModes(), p.initial_modes());
    }
  }
}

TEST(PosixTerminal, FatalErrorReportAtTheCursor) {
  PtyProcess p(Probe("output", "fatal"));
  const termios start = p.initial_modes();
  EXPECT_EQ(p.Wait(), 2);
  EXPECT_EQ(p.screen().RowText(1), "xRuntime error 002 at 0001:0003.");
  EXPECT_EQ(p.screen().CursorRow(), 2);
  // Through the console, in the current attribute (colour 12).
  const test_support::Rgb light_red{255, 85, 85};
  for (int column = 2; column <= 32; ++column) {
    EXPECT_EQ(p.screen().Cell(column, 1).foreground, light_red)
        << "column " << column << test_support::Report(p);
  }
  ExpectSameModes(p.SlaveModes(), start);
}

TEST(PosixTerminal, RedirectedStandardOutputChangesNothingOnTheScreen) {
  const TempFile file(kTempFilePrefix);
  PtyProcess p(Probe("output", "normal").Out(Redirect::File(file.path())).In(Redirect::DevNull()));
  EXPECT_EQ(p.Wait(), 0);
  EXPECT_EQ(p.screen().RowText(1), "hello");
  EXPECT_EQ(file.Read(), "");
}

TEST(PosixTerminal, FatalReportGoesToRedirectedStandardOutput) {
  const TempFile file(kTempFilePrefix);
  PtyProcess p(Probe("output", "fatal").Out(Redirect::File(file.path())));
  EXPECT_EQ(p.Wait(), 2);
  EXPECT_EQ(p.screen().RowText(1), "x");
  EXPECT_EQ(file.Read(), "Runtime error 002 at 0001:0003.\r\n");
}

TEST(PosixTerminal, LineFeedKeepsTheColumnOnARealTty) {
  PtyProcess p(Probe("output", "linefeed"));
  EXPECT_EQ(p.Wait(), 0);
  EXPECT_EQ(p.screen().RowText(1), "abc");
  EXPECT_EQ(p.screen().RowText(2), "   d");
}

TEST(PosixTerminal, NoTerminalGivesPlainTextOnStandardOutput) {
  const RunResult normal = RunWithoutTerminal(Probe("output", "normal"));
  EXPECT_EQ(normal.exit_code, 0);
  EXPECT_EQ(normal.out, "hello\n");
  const RunResult fatal = RunWithoutTerminal(Probe("output", "fatal"));
  EXPECT_EQ(fatal.exit_code, 2);
  EXPECT_EQ(fatal.out, "xRuntime error 002 at 0001:0003.\r\n");
  const RunResult keys = RunWithoutTerminal(Probe("raw", "keys").In(Redirect::File("/dev/null")));
  EXPECT_EQ(keys.exit_code, 0);
  EXPECT_EQ(keys.out, "keys: end");
}

TEST(PosixTerminal, ProgramModesLeaveTheStartModesAlone) {
  termios start{};
  start.c_lflag = ECHO | ECHOCTL | ICANON | ISIG | IEXTEN;
  start.c_iflag = ICRNL | IXON;
  start.c_oflag = OPOST | ONLCR;
  start.c_cc[VINTR] = 3;
  const termios output = PosixTerminal::ProgramModes(start, TerminalMode::kOutput);
  EXPECT_EQ(output.c_lflag & (ECHO | ICANON | ISIG), tcflag_t{ECHO | ICANON | ISIG});
  EXPECT_EQ(output.c_iflag, start.c_iflag);
  EXPECT_EQ(output.c_cc[VINTR], 3);
  const termios raw = PosixTerminal::ProgramModes(start, TerminalMode::kRawKeys);
  EXPECT_EQ(raw.c_cc[VINTR], _POSIX_VDISABLE);
  EXPECT_EQ(raw.c_cc[VSUSP], _POSIX_VDISABLE);
  EXPECT_EQ(raw.c_cc[VLNEXT], _POSIX_VDISABLE);
  EXPECT_EQ(raw.c_cc[VMIN], 1);
}

// Reading the terminal's terminfo entry at the start writes nothing to the
// terminal (the probe's controlling terminal, its standard output and
// error), with an entry or without one, and tells what it found.
TEST(TerminalDescription, ReadingTheEntryWritesNothingToTheTerminal) {
  const struct {
    const char* term;
    int found;  // the probe's exit code
  } cases[] = {
      {"xterm-kitty", 1 | 2 | 8},
      {"screen-256color", 1 | 8},
      {"linux", 1 | 4},
      {"no-such-terminal", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    PtyProcess p(ProcessOptions({TERMINAL_ENTRY_PROBE_PATH}).Env(std::string("TERM=") + c.term));
    EXPECT_EQ(p.Wait(), c.found);
    p.Pump();
    EXPECT_EQ(p.output(), "");
  }
}

// Without a terminfo database at all (its directories hidden by empty
// file systems in a mount namespace of the probe's own, which needs root):
// no entry, and nothing written.
TEST(TerminalDescription, NoDatabaseIsNoEntryAndNoError) {
  if (geteuid() != 0) GTEST_SKIP() << "a mount namespace needs root";
  const std::string hide =
      "set -e; for d in /etc/terminfo /lib/terminfo /usr/lib/terminfo /usr/share/terminfo; do "
      "if [ -d $d ]; then mount -t tmpfs none $d; fi; done; exec \"$0\"";
  PtyProcess p(ProcessOptions({"/usr/bin/unshare", "--mount", "/bin/sh", "-c", hide,
                               TERMINAL_ENTRY_PROBE_PATH})
                   .Env("TERM=xterm-256color")
                   .Env("HOME=/nonexistent")
                   .Unset("TERMINFO")
                   .Unset("TERMINFO_DIRS"));
  EXPECT_EQ(p.Wait(), 0);
  p.Pump();
  EXPECT_EQ(p.output(), "");
}

}  // namespace
}  // namespace console
