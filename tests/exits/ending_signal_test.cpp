// The signals that end a program by their default action, other than the
// handled ones (SIGINT, SIGQUIT, SIGTERM, SIGHUP), on both programs in a
// pseudo-terminal of their own: each puts the terminal back first (the
// modes of the start, the restore sequence as the program's last output)
// and then ends the program by itself, so that the exit status says which
// signal it was. While a tool runs, one sent to quickkeys reaches the
// tool's process group first. And a write beyond the file size limit
// (ulimit -f) is a failed write, not a SIGXFSZ.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/board_dir.h"
#include "tests/support/launcher_test_support.h"
#include "tests/support/mode_expectations.h"
#include "tests/support/process_report.h"
#include "tests/support/program_runs.h"
#include "tests/support/pty_process.h"
#include "tests/support/sanitizer.h"
#include "tests/support/vterm_screen.h"

namespace {

using namespace std::chrono_literals;
using exit_test::AwaitMenu;
using exit_test::EndingSignal;
using exit_test::EndingSignals;
using exit_test::kLongWait;
using test_support::Escaped;
using test_support::ProcessOptions;
using test_support::PtyProcess;
using test_support::Report;
using test_support::VtermScreen;

// What quickkeys' restore puts back at its menu: the default rendition,
// the cursor shown, keypad transmit mode and bracketed paste mode off.
constexpr std::string_view kMenuRestore = "\x1b[0m\x1b[?25h\x1b[?1l\x1b>\x1b[?2004l";

// The program wrote nothing but restore from before on. Where the
// sanitizer's reports end the programs (quickkeys', and its tool's when
// it got the signal too) they come with it, and restore must be among
// what was written.
::testing::AssertionResult WroteOnly(const PtyProcess& process, std::size_t before,
                                     std::string_view restore, int signo) {
  const std::string after = process.output().substr(before);
  const bool right = test_support::SanitizerReports(signo)
                         ? after.find(restore) != std::string::npos
                         : after == restore;
  if (right) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "wrote " << Escaped(after) << ", expected " << Escaped(restore);
}

class EndingSignalTest : public ::testing::TestWithParam<EndingSignal>,
                         public exit_test::ProgramRuns {
 protected:
  // Some of these signals dump a core: none is written by the tests.
  void SetUp() override {
    const rlimit no_core{0, 0};
    ASSERT_EQ(setrlimit(RLIMIT_CORE, &no_core), 0);
  }
};

// At the menu's key wait: the restore is the only output after the
// signal, the modes are those of the start, and quickkeys died of the
// signal itself.
TEST_P(EndingSignalTest, AtTheMenuQuickkeysPutsTheTerminalBackAndDiesOfIt) {
  PtyProcess process(Quickkeys());
  AwaitMenu(process);
  const std::size_t before = process.output().size();
  process.Signal(GetParam().signo);
  ASSERT_EQ(process.Wait(kLongWait), test_support::DeathBy(GetParam().signo)) << Report(process);
  EXPECT_TRUE(WroteOnly(process, before, kMenuRestore, GetParam().signo)) << Report(process);
  test_support::ExpectSameModes(process.SlaveModes(), process.initial_modes());
}

// bbslistc waiting for its header (a FIFO without a writer), its output
// modes in force: the modes of the start come back, nothing is written
// (the run has changed nothing on the terminal yet), and it dies of the
// signal.
TEST_P(EndingSignalTest, BbslistcWaitingForItsHeaderPutsTheModesBackAndDiesOfIt) {
  const bbslistc_test::BoardDir board;
  board.WriteInputs(bbslistc_test::Record({"board", "", "", "", ""}), true);
  unlink(board.PathOf("HEADER.TXT").c_str());
  ASSERT_EQ(mkfifo(board.PathOf("HEADER.TXT").c_str(), 0644), 0);
  PtyProcess process(Bbslistc(board));
  ASSERT_TRUE(process.WaitFor(
      [&](const VtermScreen&, const std::string&) {
        return board.Exists("HS-BBSL.ANS") && (process.SlaveModes().c_oflag & OPOST) == 0;
      },
      kLongWait))
      << Report(process);
  process.Signal(GetParam().signo);
  ASSERT_EQ(process.Wait(kLongWait), test_support::DeathBy(GetParam().signo)) << Report(process);
  EXPECT_TRUE(WroteOnly(process, 0, "", GetParam().signo)) << Report(process);
  test_support::ExpectSameModes(process.SlaveModes(), process.initial_modes());
}

// While a tool runs (an interpreter with a child of its own): the signal
// reaches the tool's whole process group, which ends before quickkeys
// does; quickkeys then dies of the same signal, the terminal in its start
// modes, having written nothing but the restore.
TEST_P(EndingSignalTest, WhileAToolRunsTheToolsGroupGetsItFirst) {
  ProcessOptions options = Quickkeys().Env("STAND_IN_SPAWN=1");
  PtyProcess process(options);
  const launcher_test::StandInRecord record = exit_test::StartSpawningTool(process, tools());
  ASSERT_FALSE(record.empty());
  const int tool = std::stoi(record.at("pid"));
  const int tools_child = std::stoi(record.at("grandchild"));
  const std::size_t before = process.output().size();
  process.Signal(GetParam().signo);
  ASSERT_EQ(process.Wait(kLongWait), test_support::DeathBy(GetParam().signo)) << Report(process);
  EXPECT_TRUE(exit_test::AwaitGone(process, {tool, tools_child})) << Report(process);
  kill(tool, SIGKILL);
  kill(tools_child, SIGKILL);
  test_support::ExpectSameModes(process.SlaveModes(), process.initial_modes());
  EXPECT_TRUE(WroteOnly(process, before, kMenuRestore, GetParam().signo)) << Report(process);
}

INSTANTIATE_TEST_SUITE_P(EverySignal, EndingSignalTest, ::testing::ValuesIn(EndingSignals()),
                         [](const ::testing::TestParamInfo<EndingSignal>& info) {
                           return std::string(info.param.name);
                         });

// Under a file size limit (ulimit -f, in 512-byte blocks) too small for
// the listing, bbslistc's write fails as on a full disk: its fatal report
// "Runtime error 101 at 0002:0004." and exit code 101, the terminal's
// modes as at start, in place of a death by SIGXFSZ.
TEST(FileSizeLimit, AListingBeyondTheLimitIsAFailedWrite) {
  const bbslistc_test::BoardDir board;
  board.WriteInputs(bbslistc_test::Record({"board", "", "555-0100", "", ""}), true);
  std::string records;
  for (int i = 0; i < 40; ++i) records += bbslistc_test::Record({"board", "", "555-0100", "", ""});
  board.Write("BBSLIST.DAT", records);
  ProcessOptions options({"/bin/sh", "-c", std::string("ulimit -f 1 && exec ") + BBSLISTC_PATH});
  options.Env("TERM=xterm-256color").Env("COLORTERM=truecolor").Env("LC_ALL=C.UTF-8");
  options.Directory(board.path());
  PtyProcess process(options);
  ASSERT_EQ(process.Wait(kLongWait), 101) << Report(process);
  EXPECT_NE(process.screen().Text().find("Runtime error 101 at 0002:0004."), std::string::npos)
      << Report(process);
  struct stat st {};
  ASSERT_EQ(stat(board.PathOf("HS-BBSL.ANS").c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 512) << "the listing holds what the limit let in";
  test_support::ExpectSameModes(process.SlaveModes(), process.initial_modes());
}

}  // namespace
