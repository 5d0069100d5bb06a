// Both programs short of memory: every request of a given size or more
// refused (a preloaded malloc, FAIL_MALLOC_FROM), over a table of sizes
// from larger than any request of the run to smaller than most. At each
// size a run either does all of its work, as with memory enough, or ends
// with "PROGRAM: out of memory" and exit code 8 having done nothing: the
// old listing as it was, nothing written to standard output, the
// terminal's modes back. Never a silent 255, an abort, or a listing lost.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/board_dir.h"
#include "tests/support/mode_expectations.h"
#include "tests/support/process_report.h"
#include "tests/support/program_runs.h"
#include "tests/support/pty_process.h"
#include "tests/support/sanitizer.h"

namespace {

using bbslistc_test::BoardDir;
using bbslistc_test::Record;
using test_support::ProcessOptions;
using test_support::PtyProcess;
using test_support::RunResult;

constexpr int kOutOfMemoryExit = 8;
// From more than a run takes at once (it takes no more, whatever the
// list's size) down to what a few small strings take.
constexpr std::size_t kKiB = 1024;
const std::vector<std::size_t> kRefusedFrom = {1024 * kKiB, 300 * kKiB, 140 * kKiB, 128 * kKiB,
                                               64 * kKiB,   16 * kKiB,  4 * kKiB,   kKiB};

const std::string kOldListing = "the listing of the last run\r\n";

std::string Preload() { return std::string("LD_PRELOAD=") + FAILING_MALLOC_PATH; }
std::string RefusedFrom(std::size_t size) { return "FAIL_MALLOC_FROM=" + std::to_string(size); }

// The malloc a sanitizer's runtime has taken over cannot be preloaded.
bool CanPreload() { return !test_support::kAddressSanitizer; }

class OutOfMemory : public ::testing::Test, public exit_test::ProgramRuns {};

TEST_F(OutOfMemory, BbslistcDoesItsWorkOrNothing) {
  if (!CanPreload()) GTEST_SKIP() << "AddressSanitizer's malloc cannot be replaced";
  const std::string list = Record({"Board one", "yes", "+1 555 01", "info", "sysop"}) +
                           Record({"Board two", "", "2", "", "the sysop"});
  const auto write_board = [&list](const BoardDir& dir) {
    dir.WriteInputs(list, true);
    dir.Write("HEADER.TXT", "The boards\r\n");
  };
  std::string full_listing;
  {
    BoardDir dir;
    write_board(dir);
    const RunResult run = test_support::RunWithoutTerminal(Bbslistc(dir));
    ASSERT_EQ(run.exit_code, 0) << run.err;
    full_listing = dir.Read("HS-BBSL.ANS");
  }
  bool refused = false;
  bool done = false;
  for (const std::size_t size : kRefusedFrom) {
    BoardDir dir;
    write_board(dir);
    dir.Write("HS-BBSL.ANS", kOldListing);
    ProcessOptions options = Bbslistc(dir);
    options.Env(Preload()).Env(RefusedFrom(size));
    const RunResult run = test_support::RunWithoutTerminal(options);
    if (run.exit_code == 0) {
      done = true;
      EXPECT_EQ(dir.Read("HS-BBSL.ANS"), full_listing) << size;
      continue;
    }
    refused = true;
    EXPECT_EQ(run.exit_code, kOutOfMemoryExit) << size << ": " << run.err;
    EXPECT_EQ(run.err, "bbslistc: out of memory\n") << size;
    EXPECT_EQ(run.out, "") << size;
    EXPECT_EQ(dir.Read("HS-BBSL.ANS"), kOldListing) << size;
  }
  // The table reaches both ends.
  EXPECT_TRUE(done);
  EXPECT_TRUE(refused);
}

TEST_F(OutOfMemory, QuickkeysEndsWithItsTerminalBack) {
  if (!CanPreload()) GTEST_SKIP() << "AddressSanitizer's malloc cannot be replaced";
  bool refused = false;
  bool done = false;
  for (const std::size_t size : kRefusedFrom) {
    ProcessOptions options = Quickkeys();
    options.Env(Preload())
        .Env(RefusedFrom(size))
        .Err(test_support::Redirect::File(tools().Record() + ".err"));
    PtyProcess process(options);
    const bool menu =
        process.WaitFor([](const test_support::VtermScreen& screen,
                           const std::string&) { return exit_test::MenuShown(screen); },
                        exit_test::kLongWait);
    if (menu) {
      done = true;
      process.Send("q");
      EXPECT_EQ(process.Wait(exit_test::kLongWait), 0) << size << test_support::Report(process);
    } else {
      refused = true;
      EXPECT_EQ(process.Wait(exit_test::kLongWait), kOutOfMemoryExit)
          << size << test_support::Report(process);
      EXPECT_EQ(test_support::ReadFile(tools().Record() + ".err"), "quickkeys: out of memory\n")
          << size;
    }
    test_support::ExpectSameModes(process.SlaveModes(), process.initial_modes());
  }
  EXPECT_TRUE(done);
  EXPECT_TRUE(refused);
}

}  // namespace
