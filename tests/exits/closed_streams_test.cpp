// The three programs started with standard descriptors closed, as a
// daemon's or an init script's child may be (`prog >&-`): no file they
// open becomes a standard stream, so nothing they say lands in a file.
// bbslistc and bbslist run without a terminal, quickkeys on a
// pseudo-terminal of its own whose tool must find all three open. A table
// over which descriptors are closed; the shell closes them before it
// starts the program. And quickkeys' keys read from a file that is also
// its output.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/board_dir.h"
#include "tests/support/launcher_test_support.h"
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
using test_support::VtermScreen;

struct Closure {
  const char* name;
  const char* redirections;  // for the shell's exec
  bool output_closed;
  bool error_closed;
};
void PrintTo(const Closure& c, std::ostream* os) { *os << "closed " << c.name; }

const Closure kClosures[] = {
    {"0", "0<&-", false, false},      {"1", "1>&-", true, false},
    {"2", "2>&-", false, true},       {"0+1", "0<&- 1>&-", true, false},
    {"1+2", "1>&- 2>&-", true, true}, {"all", "0<&- 1>&- 2>&-", true, true},
};

const std::string kList = Record({"Board one", "yes", "+1 555 01", "info", "sysop"}) +
                          Record({"Board two", "", "2", "", "the sysop"});
const std::string kHeader = "The boards\r\n";

// The program run by the shell in dir, with the given descriptors closed
// (none: nullptr), and the resource limit line before the exec when given.
RunResult RunClosed(const BoardDir& dir, const Closure* closure, const std::string& program,
                    const std::string& args, const std::string& before_exec = {}) {
  std::string command;
  if (closure != nullptr) command += std::string("exec ") + closure->redirections + "; ";
  command += before_exec + "exec \"$PROGRAM\" " + args;
  ProcessOptions options({"/bin/sh", "-c", command});
  options.Directory(dir.path()).Env("TERM=xterm").Env("PROGRAM=" + program);
  return test_support::RunWithoutTerminal(options);
}

std::string Describe(const RunResult& r) {
  return "exit " + std::to_string(r.exit_code) + "\nstdout:\n" + r.out + "\nstderr:\n" + r.err;
}

// The listing and the console text, or the fatal report of a short list,
// as a run with every descriptor open gives them; the list untouched.
TEST(ClosedStreams, BbslistcWritesNothingIntoTheList) {
  for (const std::string& list : {kList, kList + "short"}) {
    BoardDir reference;
    reference.WriteInputs(list, true);
    reference.Write("HEADER.TXT", kHeader);
    const RunResult open = RunClosed(reference, nullptr, BBSLISTC_PATH, "");
    ASSERT_EQ(open.exit_code, list == kList ? 0 : 100) << Describe(open);
    const std::string listing = reference.Read("HS-BBSL.ANS");
    for (const Closure& c : kClosures) {
      BoardDir dir;
      dir.WriteInputs(list, true);
      dir.Write("HEADER.TXT", kHeader);
      const RunResult r = RunClosed(dir, &c, BBSLISTC_PATH, "");
      EXPECT_EQ(r.exit_code, open.exit_code) << "closed " << c.name << "\n" << Describe(r);
      EXPECT_EQ(dir.Read("BBSLIST.DAT"), list) << "closed " << c.name;
      EXPECT_EQ(dir.Read("HS-BBSL.ANS"), listing) << "closed " << c.name;
      EXPECT_EQ(r.out, c.output_closed ? "" : open.out) << "closed " << c.name;
      EXPECT_EQ(r.err, "") << "closed " << c.name;
    }
  }
}

// Each command as with every descriptor open; what would have gone to a
// closed stream goes nowhere, and no file of the board takes it.
TEST(ClosedStreams, BbslistCommandsAsWithTheStreamsOpen) {
  const std::string good_text = "BoardName\tPlusO\tNumber\tInfo\tAddedBy\nNew\tyes\t1\tinfo\tme\n";
  const std::string bad_text = "BoardName\tPlusO\tNumber\tInfo\tAddedBy\nonly\ttwo\n";
  struct Command {
    const char* args;
    const char* text;  // list.tsv's content
  };
  const Command commands[] = {
      {"export", ""},
      {"check", ""},
      {"import list.tsv", good_text.c_str()},
      {"import list.tsv", bad_text.c_str()},
  };
  for (const Command& command : commands) {
    BoardDir reference;
    reference.Write("BBSLIST.DAT", kList);
    reference.Write("list.tsv", command.text);
    const RunResult open = RunClosed(reference, nullptr, BBSLIST_PATH, command.args);
    const std::string list = reference.Read("BBSLIST.DAT");
    for (const Closure& c : kClosures) {
      BoardDir dir;
      dir.Write("BBSLIST.DAT", kList);
      dir.Write("list.tsv", command.text);
      const RunResult r = RunClosed(dir, &c, BBSLIST_PATH, command.args);
      const std::string where = std::string(command.args) + ", closed " + c.name;
      EXPECT_EQ(r.exit_code, open.exit_code) << where << "\n" << Describe(r);
      EXPECT_EQ(r.out, c.output_closed ? "" : open.out) << where;
      EXPECT_EQ(r.err, c.error_closed ? "" : open.err) << where;
      EXPECT_EQ(dir.Read("BBSLIST.DAT"), list) << where;
      EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"BBSLIST.DAT", "list.tsv"})) << where;
    }
  }
}

// With a single descriptor allowed, the null device can take only one of
// the three: each program ends at once, as its fatal errors end it (too
// many open files: error 4; bbslist: trouble, 2), and touches no file.
TEST(ClosedStreams, NoNullDeviceEndsTheRun) {
  // The sanitizers' runtime hangs before main under so low a limit of
  // descriptors; the plain build runs this.
  if (test_support::kAddressSanitizer) GTEST_SKIP() << "the sanitizers' runtime hangs at start";
  struct Program {
    const char* path;
    const char* args;
    int exit_code;
  };
  const Program programs[] = {
      {BBSLISTC_PATH, "", 4},
      {QUICKKEYS_PATH, "", 4},
      {BBSLIST_PATH, "export", 2},
      {BBSLIST_PATH, "import list.tsv", 2},
  };
  for (const Program& p : programs) {
    BoardDir dir;
    dir.WriteInputs(kList, true);
    dir.Write("list.tsv", "BoardName\tPlusO\tNumber\tInfo\tAddedBy\n");
    const RunResult r = RunClosed(dir, &kClosures[5], p.path, p.args, "ulimit -n 1; ");
    EXPECT_EQ(r.exit_code, p.exit_code) << p.path << " " << p.args << "\n" << Describe(r);
    EXPECT_EQ(dir.Read("BBSLIST.DAT"), kList) << p.path;
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"ANSI.FLG", "BBSLIST.DAT", "FOOTER.TXT",
                                                       "HEADER.TXT", "list.tsv"}))
        << p.path;
  }
}

// quickkeys without a terminal reads its keys from standard input: when
// that is a file its output goes to as well, it read back its own menu,
// whose letters started the tools again and again, and it never ended.
// It ends at once instead, as at the end of its keys (255), writing
// nothing into the file and starting nothing; the refusal is said on
// standard error unless that is the file.
TEST(ClosedStreams, QuickkeysKeysFromAFileItWritesToAreRefused) {
  struct Case {
    const char* redirections;
    std::string err;
  };
  const Case cases[] = {
      {"< keys >> keys",
       "quickkeys: standard output is the file the keys are read from; nothing written\n"},
      {"< keys 1<> keys",
       "quickkeys: standard output is the file the keys are read from; nothing written\n"},
      {"< keys 2>> keys", ""},
      {"< keys >> link 2>> link", ""},
  };
  const std::string keys = "x";
  for (const Case& c : cases) {
    BoardDir dir;
    dir.Write("keys", keys);
    dir.Symlink("link", "keys");
    dir.Write("tool.sh", "#!/bin/sh\necho started >> \"$(dirname \"$0\")/started\"\n", 0755);
    const RunResult r = RunClosed(dir, nullptr, QUICKKEYS_PATH, c.redirections,
                                  "COMSPEC=\"$PWD/tool.sh\"; export COMSPEC; ");
    EXPECT_EQ(r.exit_code, 255) << c.redirections << "\n" << Describe(r);
    EXPECT_EQ(r.err, c.err) << c.redirections;
    EXPECT_EQ(dir.Read("keys"), keys) << c.redirections;
    EXPECT_FALSE(test_support::FileExists(dir.PathOf("started"))) << c.redirections;
  }
  // Keys from a file of their own, and the screen's text to another: the
  // run is as before.
  BoardDir dir;
  dir.Write("keys", "q");
  const RunResult r = RunClosed(dir, nullptr, QUICKKEYS_PATH, "< keys > screen");
  EXPECT_EQ(r.exit_code, 0) << Describe(r);
  EXPECT_NE(dir.Read("screen").find("(U)ser Editor"), std::string::npos);
}

// quickkeys on its own terminal, started by a shell that closed some of
// its descriptors: the menu, a tool that finds 0, 1 and 2 open (its own
// files would take a closed one), and the exit.
class QuickkeysClosedStreams : public ::testing::TestWithParam<Closure>,
                               public exit_test::ProgramRuns {};

TEST_P(QuickkeysClosedStreams, ToolFindsTheStandardDescriptorsOpen) {
  const Closure& c = GetParam();
  ProcessOptions options = Quickkeys();
  options.Env("PROGRAM=" + options.argv[0]);
  options.argv = {"/bin/sh", "-c", std::string("exec ") + c.redirections + "; exec \"$PROGRAM\""};
  PtyProcess process(options);
  exit_test::AwaitMenu(process);
  if (HasFatalFailure()) return;
  process.Send("u");
  launcher_test::StandInRecord record;
  ASSERT_TRUE(process.WaitFor(
      [&](const VtermScreen&, const std::string&) {
        const auto records = launcher_test::ReadStandInRecords(tools().Record());
        if (records.empty()) return false;
        record = records[0];
        return true;
      },
      exit_test::kLongWait))
      << test_support::Report(process);
  EXPECT_EQ(record["standard_fds"], "012");
  exit_test::AwaitMenu(process);
  if (HasFatalFailure()) return;
  process.Send("q");
  EXPECT_EQ(process.Wait(exit_test::kLongWait), 0) << test_support::Report(process);
}

INSTANTIATE_TEST_SUITE_P(Closures, QuickkeysClosedStreams, ::testing::ValuesIn(kClosures),
                         [](const ::testing::TestParamInfo<Closure>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             if (ch == '+') ch = '_';
                           }
                           return "closed_" + name;
                         });

}  // namespace
