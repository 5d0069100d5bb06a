// A signal ignored at a program's start whose default action would end
// it stays ignored: whoever started the program (nohup, a script's
// trap '', sh starting a background command) meant it not to end by it.
// Sent to a running bbslistc it lets the run go on to its whole listing;
// sent to quickkeys, at its menu or while a tool runs, it changes
// nothing, and the tool finds it ignored too. The same signal not ignored
// at start ends the run as it always did. A terminal that hangs up still
// ends quickkeys, whatever its SIGHUP.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/board_dir.h"
#include "tests/support/launcher_test_support.h"
#include "tests/support/process_report.h"
#include "tests/support/program_runs.h"
#include "tests/support/pty_process.h"
#include "tests/support/sanitizer.h"
#include "tests/support/vterm_screen.h"

namespace {

using exit_test::AwaitMenu;
using exit_test::EndingSignal;
using exit_test::kLongWait;
using exit_test::MenuShown;
using test_support::Escaped;
using test_support::ProcessOptions;
using test_support::PtyProcess;
using test_support::Report;
using test_support::VtermScreen;

constexpr int kExitBreak = 255;
constexpr std::string_view kHeader = "HEADER\r\n";
constexpr std::string_view kToolReads = "READING A LINE";
constexpr const char* kExec = "exec \"$BBSLISTC\"";

// The programs' handled signals whose default action ends a process: the
// break and the termination requests.
const EndingSignal kBreakAndTermination[] = {
    {SIGHUP, "HUP"}, {SIGINT, "INT"}, {SIGQUIT, "QUIT"}, {SIGTERM, "TERM"}};

bool IsBreakOrTermination(int signo) {
  for (const EndingSignal& s : kBreakAndTermination) {
    if (s.signo == signo) return true;
  }
  return false;
}

// Every catchable signal whose default action ends a process. Under
// AddressSanitizer the program never finds SIGSEGV, SIGBUS or SIGFPE
// ignored (the sanitizer's runtime has put its own handlers there before
// main), so those are left out of such a build.
std::vector<EndingSignal> SignalsThatEnd() {
  std::vector<EndingSignal> signals(std::begin(kBreakAndTermination),
                                    std::end(kBreakAndTermination));
  for (const EndingSignal& s : exit_test::EndingSignals()) {
    if (!test_support::SanitizerReports(s.signo)) signals.push_back(s);
  }
  return signals;
}

// The exit code of a run that the signal ends, as it always was: 255 for
// a break or a termination request, a death by the signal for the rest.
int EndedBy(int signo) {
  return IsBreakOrTermination(signo) ? kExitBreak : test_support::DeathBy(signo);
}

// The shell's words that start the program with signo ignored.
std::string Ignoring(int signo) { return "trap '' " + std::to_string(signo) + "; "; }

std::string SignalName(const ::testing::TestParamInfo<EndingSignal>& info) {
  return info.param.name;
}

// A board of one record whose HEADER.TXT is a FIFO without a writer, so
// that a run stands still at its header until the test writes it, and the
// last run's listing in place.
void MakeStalledBoard(const bbslistc_test::BoardDir& board) {
  board.WriteInputs(bbslistc_test::Record({"board", "plus", "number", "info", "sysop"}), true);
  unlink(board.PathOf("HEADER.TXT").c_str());
  board.MakeFifo("HEADER.TXT");
  board.Write("HS-BBSL.ANS", "the last run's listing");
}

// The run has emptied the last run's listing and waits for its header.
bool ListingCreated(const bbslistc_test::BoardDir& board) {
  return board.Exists("HS-BBSL.ANS") && board.Read("HS-BBSL.ANS").empty();
}

// Writes the header into the FIFO and closes it, so that a run standing
// at its header goes on; false when no run has the FIFO open any more.
bool ReleaseHeader(const bbslistc_test::BoardDir& board) {
  const int writer = open(board.PathOf("HEADER.TXT").c_str(), O_WRONLY | O_NONBLOCK);
  if (writer < 0) return false;
  const bool written =
      write(writer, kHeader.data(), kHeader.size()) == static_cast<ssize_t>(kHeader.size());
  close(writer);
  return written;
}

// The listing that a run of the same board, undisturbed, writes.
std::string WholeListing() {
  const bbslistc_test::BoardDir reference;
  MakeStalledBoard(reference);
  unlink(reference.PathOf("HEADER.TXT").c_str());
  reference.Write("HEADER.TXT", kHeader);
  EXPECT_EQ(bbslistc_test::RunCompiler(reference).exit_code, 0);
  return reference.Read("HS-BBSL.ANS");
}

// Waits, reading the terminal, until ListingCreated holds.
bool StandsAtItsHeader(PtyProcess& process, const bbslistc_test::BoardDir& board) {
  return process.WaitFor(
      [&](const VtermScreen&, const std::string&) { return ListingCreated(board); }, kLongWait);
}

class IgnoredAtStart : public ::testing::TestWithParam<EndingSignal>,
                       public exit_test::ProgramRuns {
 protected:
  // Some of these signals dump a core when they end a run: none is written.
  void SetUp() override {
    const rlimit no_core{0, 0};
    ASSERT_EQ(setrlimit(RLIMIT_CORE, &no_core), 0);
  }

  // bbslistc on the board, started by a script of sh that names it as
  // "$BBSLISTC".
  ProcessOptions BbslistcBy(const bbslistc_test::BoardDir& board, const std::string& script) {
    ProcessOptions options = Bbslistc(board);
    options.Env("BBSLISTC=" + options.argv[0]);
    options.argv = {"/bin/sh", "-c", script};
    return options;
  }

  // quickkeys, started by sh with signo ignored; its tool reads a line.
  ProcessOptions QuickkeysIgnoring(int signo) {
    ProcessOptions options = Quickkeys().Env("STAND_IN_READ_LINE=1");
    options.Env("QUICKKEYS=" + options.argv[0]);
    options.argv = {"/bin/sh", "-c", Ignoring(signo) + "exec \"$QUICKKEYS\""};
    return options;
  }
};

using BbslistcIgnoredAtStart = IgnoredAtStart;
using QuickkeysIgnoredAtStart = IgnoredAtStart;

// The signal sent while the run stands at its header: ignored at start,
// the run goes on once the header comes and ends with 0, the whole
// listing and the banner; not ignored, it ends the run as always, the
// last run's listing emptied.
TEST_P(BbslistcIgnoredAtStart, TheRunGoesOnToItsWholeListing) {
  const int signo = GetParam().signo;
  {
    SCOPED_TRACE("ignored at start");
    const bbslistc_test::BoardDir board;
    MakeStalledBoard(board);
    PtyProcess process(BbslistcBy(board, Ignoring(signo) + kExec));
    ASSERT_TRUE(StandsAtItsHeader(process, board)) << Report(process);
    process.Signal(signo);
    EXPECT_TRUE(ReleaseHeader(board)) << "the run did not wait for its header";
    ASSERT_EQ(process.Wait(kLongWait), 0) << Report(process);
    EXPECT_EQ(Escaped(board.Read("HS-BBSL.ANS")), Escaped(WholeListing()));
    EXPECT_NE(process.screen().Text().find("bbslist compiler v1.4"), std::string::npos)
        << Report(process);
  }
  {
    SCOPED_TRACE("not ignored at start");
    const bbslistc_test::BoardDir board;
    MakeStalledBoard(board);
    PtyProcess process(BbslistcBy(board, kExec));
    ASSERT_TRUE(StandsAtItsHeader(process, board)) << Report(process);
    process.Signal(signo);
    ASSERT_EQ(process.Wait(kLongWait), EndedBy(signo)) << Report(process);
    EXPECT_EQ(board.Read("HS-BBSL.ANS"), "");
  }
}

INSTANTIATE_TEST_SUITE_P(EverySignalThatEnds, BbslistcIgnoredAtStart,
                         ::testing::ValuesIn(SignalsThatEnd()), SignalName);

// sh starts a background command with SIGINT and SIGQUIT ignored when it
// is not interactive: a break sent to that bbslistc alone does nothing,
// and the run ends with 0 and its whole listing.
TEST_F(BbslistcIgnoredAtStart, ABackgroundCommandOfShKeepsItsBreakIgnored) {
  for (const int signo : {SIGINT, SIGQUIT}) {
    SCOPED_TRACE(signo);
    const bbslistc_test::BoardDir board;
    MakeStalledBoard(board);
    PtyProcess process(BbslistcBy(board, "\"$BBSLISTC\" & wait $!"));
    ASSERT_TRUE(StandsAtItsHeader(process, board)) << Report(process);
    const int bbslistc = exit_test::ChildOf(process.pid());
    ASSERT_GT(bbslistc, 0) << Report(process);
    ASSERT_EQ(kill(bbslistc, signo), 0);
    EXPECT_TRUE(ReleaseHeader(board)) << "the run did not wait for its header";
    ASSERT_EQ(process.Wait(kLongWait), 0) << Report(process);
    EXPECT_EQ(Escaped(board.Read("HS-BBSL.ANS")), Escaped(WholeListing()));
  }
}

// Under nohup the sysop may log out: the terminal hangs up, its SIGHUP
// reaches bbslistc (here the session's leader) and is ignored, and the
// run writes its whole listing. Without nohup the hang-up ends the run.
TEST_F(BbslistcIgnoredAtStart, UnderNohupALogOutLeavesTheRunToItsEnd) {
  {
    SCOPED_TRACE("under nohup");
    const bbslistc_test::BoardDir board;
    MakeStalledBoard(board);
    PtyProcess process(BbslistcBy(board, "exec nohup \"$BBSLISTC\""));
    ASSERT_TRUE(StandsAtItsHeader(process, board)) << Report(process);
    process.HangUp();
    EXPECT_TRUE(ReleaseHeader(board)) << "the run did not wait for its header";
    ASSERT_EQ(process.Wait(kLongWait), 0) << Report(process);
    EXPECT_EQ(Escaped(board.Read("HS-BBSL.ANS")), Escaped(WholeListing()));
  }
  {
    SCOPED_TRACE("without nohup");
    const bbslistc_test::BoardDir board;
    MakeStalledBoard(board);
    PtyProcess process(BbslistcBy(board, kExec));
    ASSERT_TRUE(StandsAtItsHeader(process, board)) << Report(process);
    process.HangUp();
    ASSERT_EQ(process.Wait(kLongWait), kExitBreak) << Report(process);
  }
}

// Sent at the menu and again while a tool runs, the signal changes
// nothing: the tool finds it ignored, reads its line and ends, the menu
// comes back, and Q ends quickkeys with 0.
TEST_P(QuickkeysIgnoredAtStart, TheMenuAndTheToolCarryOn) {
  const int signo = GetParam().signo;
  PtyProcess process(QuickkeysIgnoring(signo));
  AwaitMenu(process);
  process.Signal(signo);
  process.Send("u");
  ASSERT_TRUE(process.WaitFor(
      [&](const VtermScreen& s, const std::string&) {
        return s.Text().find(kToolReads) != std::string::npos &&
               launcher_test::ReadStandInRecords(tools().Record()).size() == 1;
      },
      kLongWait))
      << Report(process);
  EXPECT_EQ(launcher_test::ReadStandInRecords(tools().Record())[0].at("ignored"), GetParam().name);
  process.Signal(signo);
  process.Send("done\r");
  ASSERT_TRUE(process.WaitFor(
      [&](const VtermScreen& s, const std::string&) {
        const auto records = launcher_test::ReadStandInRecords(tools().Record());
        return records.size() == 1 && records[0].count("line") == 1 && MenuShown(s) &&
               s.Text().find(kToolReads) == std::string::npos;
      },
      kLongWait))
      << Report(process);
  EXPECT_EQ(launcher_test::ReadStandInRecords(tools().Record())[0].at("line"), "done");
  process.Send("q");
  EXPECT_EQ(process.Wait(kLongWait), 0) << Report(process);
}

INSTANTIATE_TEST_SUITE_P(BreakTerminationAndEnding, QuickkeysIgnoredAtStart,
                         ::testing::Values(EndingSignal{SIGHUP, "HUP"}, EndingSignal{SIGINT, "INT"},
                                           EndingSignal{SIGQUIT, "QUIT"},
                                           EndingSignal{SIGTERM, "TERM"},
                                           EndingSignal{SIGUSR1, "USR1"}),
                         SignalName);

// With SIGHUP ignored, the terminal's hang-up itself still ends quickkeys
// with 255, at its menu and once a tool it runs has ended (the tool,
// whose SIGHUP is ignored too, ends at the end of its input).
TEST_F(QuickkeysIgnoredAtStart, AHangUpStillEndsItWithSighupIgnored) {
  {
    SCOPED_TRACE("at the menu");
    PtyProcess process(QuickkeysIgnoring(SIGHUP));
    AwaitMenu(process);
    process.HangUp();
    EXPECT_EQ(process.Wait(kLongWait), kExitBreak) << Report(process);
  }
  {
    SCOPED_TRACE("while a tool runs");
    unlink(tools().Record().c_str());
    PtyProcess process(QuickkeysIgnoring(SIGHUP));
    AwaitMenu(process);
    process.Send("u");
    ASSERT_TRUE(process.WaitForOutput(kToolReads, kLongWait)) << Report(process);
    process.HangUp();
    EXPECT_EQ(process.Wait(kLongWait), kExitBreak) << Report(process);
    const auto records = launcher_test::ReadStandInRecords(tools().Record());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].at("ignored"), "HUP");
    EXPECT_EQ(records[0].at("line"), "");
  }
}

}  // namespace
