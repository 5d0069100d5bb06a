// Every way out of quickkeys and bbslistc, on a pseudo-terminal of their
// own: the exit code, the terminal's modes as at start, and the terminal's
// own state (rendition, cursor visibility and shape) put back after the
// program's last output, so that the shell's next text is shown as the
// user had it. A termination request writes nothing but that restore.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/board_dir.h"
#include "tests/support/launcher_test_support.h"
#include "tests/support/mode_expectations.h"
#include "tests/support/proc_stat.h"
#include "tests/support/process_report.h"
#include "tests/support/program_runs.h"
#include "tests/support/pty_process.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/vterm_screen.h"

namespace {

using namespace std::chrono_literals;
using exit_test::AwaitMenu;
using exit_test::ChildOf;
using exit_test::kLongWait;
using exit_test::MenuShown;
using exit_test::UnderJobControl;
using test_support::CursorShape;
using test_support::Escaped;
using test_support::ProcessOptions;
using test_support::PtyProcess;
using test_support::Report;
using test_support::VtermScreen;

// What the restore puts back, in the order it is written.
constexpr std::string_view kRenditionBack = "\x1b[0m";
constexpr std::string_view kCursorBack = "\x1b[?25h";
constexpr std::string_view kShapeBack = "\x1b[0 q";
// quickkeys reads keys: keypad transmit mode and bracketed paste mode off
constexpr std::string_view kKeypadBack = "\x1b[?1l\x1b>\x1b[?2004l";

const test_support::Rgb kBlue = test_support::kVgaColoursAnsiOrder[4];

class WayOut : public ::testing::Test, public exit_test::ProgramRuns {
 protected:
  using ProgramRuns::Bbslistc;
  ProcessOptions Bbslistc() const { return Bbslistc(board_); }

  bbslistc_test::BoardDir board_;
};

// The terminal once the program has ended: the modes of its start, and
// the shell's next text in the terminal's default colours, the cursor
// shown in the terminal's default shape where the program left it.
void ExpectTerminalAsTheUserHadIt(PtyProcess& process) {
  SCOPED_TRACE(Report(process));
  test_support::ExpectSameModes(process.SlaveModes(), process.initial_modes());
  VtermScreen& screen = process.screen();
  const int column = screen.CursorColumn();
  const int row = screen.CursorRow();
  screen.Feed("$");
  const test_support::CellView shell_text = screen.Cell(column, row);
  EXPECT_TRUE(shell_text.default_foreground);
  EXPECT_TRUE(shell_text.default_background);
  EXPECT_FALSE(shell_text.blink);
  EXPECT_TRUE(screen.cursor_visible());
  EXPECT_EQ(screen.cursor_shape(), CursorShape::kBlock);
}

bool EndsWith(const std::string& text, std::string_view tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(WayOut, EveryWayOutPutsTheTerminalBackAfterTheLastOutput) {
  struct Case {
    const char* name;
    bool quickkeys;
    std::function<void(const bbslistc_test::BoardDir&)> prepare;  // before the start
    std::function<void(PtyProcess&)> act;                         // brings the program to its end
    int exit_code;
    std::string restore;  // the bytes the output ends with
  };
  const std::string everything = std::string(kRenditionBack) + std::string(kCursorBack) +
                                 std::string(kShapeBack) + std::string(kKeypadBack);
  const std::string hidden_cursor =
      std::string(kRenditionBack) + std::string(kCursorBack) + std::string(kKeypadBack);
  const Case cases[] = {
      {"quickkeys: Q, the exit screen with its underline cursor", true, nullptr,
       [](PtyProcess& p) {
         AwaitMenu(p);
         p.Send("q");
       },
       0, everything},
      {"quickkeys: the break key at the menu", true, nullptr,
       [](PtyProcess& p) {
         AwaitMenu(p);
         p.Send("\x1c");
       },
       255, hidden_cursor},
      {"quickkeys: SIGHUP at the menu", true, nullptr,
       [](PtyProcess& p) {
         AwaitMenu(p);
         p.Signal(SIGHUP);
       },
       255, hidden_cursor},
      {"bbslistc: a listing written", false,
       [](const bbslistc_test::BoardDir& board) {
         board.WriteInputs(bbslistc_test::Record({"board", "", "", "", ""}), true);
       },
       nullptr, 0, std::string(kRenditionBack)},
      {"bbslistc: the error line of a missing header", false,
       [](const bbslistc_test::BoardDir& board) { board.Write("BBSLIST.DAT", ""); }, nullptr, 2,
       std::string(kRenditionBack)},
      {"bbslistc: the fatal report of a short record", false,
       [](const bbslistc_test::BoardDir& board) { board.WriteInputs("x", false); }, nullptr, 100,
       std::string(kRenditionBack)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bbslistc_test::BoardDir board;
    if (c.prepare) c.prepare(board);
    const auto process = std::make_unique<PtyProcess>(
        c.quickkeys ? Quickkeys() : Bbslistc().Directory(board.path()));
    if (c.act) c.act(*process);
    ASSERT_EQ(process->Wait(kLongWait), c.exit_code) << Report(*process);
    EXPECT_TRUE(EndsWith(process->output(), c.restore))
        << "expected the output to end with " << Escaped(c.restore) << Report(*process);
    ExpectTerminalAsTheUserHadIt(*process);
  }
}

// After a break the "^C" itself is readable: drawn in the pen of the
// prompt, not in a colour faded to the background's.
TEST_F(WayOut, TheBreakEchoAtTheMenuIsReadable) {
  PtyProcess process(Quickkeys());
  AwaitMenu(process);
  process.Send("\x1c");
  ASSERT_EQ(process.Wait(kLongWait), 255) << Report(process);
  EXPECT_EQ(process.screen().RowText(14), "^C") << Report(process);
  EXPECT_NE(process.screen().Cell(1, 14).foreground, process.screen().Cell(1, 14).background);
}

// A termination request at the menu's key wait: the only bytes written
// after it are the restore.
TEST_F(WayOut, TerminationAtTheKeyWaitWritesOnlyTheRestore) {
  for (int signo : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signo);
    PtyProcess process(Quickkeys());
    AwaitMenu(process);
    const std::size_t before = process.output().size();
    process.Signal(signo);
    ASSERT_EQ(process.Wait(kLongWait), 255) << Report(process);
    EXPECT_EQ(
        Escaped(process.output().substr(before)),
        Escaped(std::string(kRenditionBack) + std::string(kCursorBack) + std::string(kKeypadBack)))
        << Report(process);
    ExpectTerminalAsTheUserHadIt(process);
  }
}

// A termination request ends quickkeys at once wherever it stands, with
// exit code 255 and the restore as its last output: a fade interrupted
// stays where it was. Each case waits for its point, sends the signal, and
// looks at where the run ended; a run that ended at a point the signal
// could have come too late for (the test itself delayed on a loaded
// machine) proves nothing, and the case is run again.
TEST_F(WayOut, TerminationEndsQuickkeysWhereverItStands) {
  const test_support::Rgb kBlack = test_support::kVgaColoursAnsiOrder[0];
  const test_support::Rgb kWhite = test_support::kVgaColoursAnsiOrder[15];
  // A fade visibly under way: the colour is neither black nor full.
  const auto fading = [kBlack](const test_support::Rgb& shown, const test_support::Rgb& full) {
    return !(shown == kBlack) && !(shown == full);
  };
  // The screens' last rows drawn (a hidden cursor is not placed during a fade).
  const auto menu_drawn = [](const VtermScreen& s) {
    return s.RowText(13) == "     Any key!! [U] :";
  };
  const auto credits_drawn = [](const VtermScreen& s) {
    return s.RowText(7).find("Comments") != std::string::npos;
  };
  struct Case {
    const char* name;
    int signo;
    const char* keys;                                    // sent once the menu is shown; null: none
    std::function<bool(const VtermScreen&)> ready;       // the point reached
    std::function<bool(const VtermScreen&)> ran_to_end;  // what a late signal would leave
  };
  const Case cases[] = {
      {"the menu's fade-in", SIGTERM, nullptr,
       [&](const VtermScreen& s) {
         return menu_drawn(s) && fading(s.Cell(6, 13).foreground, kBlue);
       },
       MenuShown},
      {"the fade-out after Q", SIGHUP, "q",
       [&](const VtermScreen& s) {
         return menu_drawn(s) && fading(s.Cell(6, 13).foreground, kBlue);
       },
       [&](const VtermScreen& s) { return !menu_drawn(s) || s.Cell(6, 13).foreground == kBlack; }},
      {"the exit screen's fade-in", SIGTERM, "q",
       [&](const VtermScreen& s) {
         return credits_drawn(s) && fading(s.Cell(18, 3).foreground, kWhite);
       },
       [kWhite](const VtermScreen& s) { return s.Cell(18, 3).foreground == kWhite; }},
  };
  constexpr int kAttempts = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool conclusive = false;
    for (int attempt = 1; attempt <= kAttempts && !conclusive; ++attempt) {
      PtyProcess process(Quickkeys());
      if (c.keys != nullptr) {
        AwaitMenu(process);
        process.Send(c.keys);
      }
      ASSERT_TRUE(process.WaitFor(
          [&](const VtermScreen& s, const std::string&) { return c.ready(s); }, kLongWait))
          << Report(process);
      process.Signal(c.signo);
      ASSERT_EQ(process.Wait(kLongWait), 255) << Report(process);
      EXPECT_TRUE(EndsWith(
          process.output(),
          std::string(kRenditionBack) + std::string(kCursorBack) + std::string(kKeypadBack)))
          << Report(process);
      ExpectTerminalAsTheUserHadIt(process);
      conclusive = !c.ran_to_end(process.screen());
    }
    EXPECT_TRUE(conclusive) << "the signal came too late in every attempt";
  }
}

// A termination request while a tool runs: passed on to the tool's whole
// process group (the interpreter and the child it started), which ends
// before quickkeys does; a group that ignores the request is killed.
// quickkeys then ends with 255, the terminal in its start modes, and
// writes nothing but the restore.
TEST_F(WayOut, TerminationWhileAToolRunsEndsTheToolsProcessGroupToo) {
  struct Case {
    const char* name;
    int signo;
    bool tool_ignores;
  };
  const Case cases[] = {
      {"SIGTERM", SIGTERM, false},
      {"SIGHUP", SIGHUP, false},
      {"SIGTERM, ignored by the tool", SIGTERM, true},
      {"SIGHUP, ignored by the tool", SIGHUP, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    unlink(tools().Record().c_str());
    ProcessOptions options = Quickkeys().Env("STAND_IN_SPAWN=1");
    if (c.tool_ignores) options.Env("STAND_IN_IGNORE_TERM=1");
    PtyProcess process(options);
    const launcher_test::StandInRecord record = exit_test::StartSpawningTool(process, tools());
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(record.at("own_group"), "1");
    EXPECT_EQ(record.at("foreground"), "1");
    const int tool = std::stoi(record.at("pid"));
    const int tools_child = std::stoi(record.at("grandchild"));
    const std::size_t before = process.output().size();
    process.Signal(c.signo);
    ASSERT_EQ(process.Wait(kLongWait), 255) << Report(process);
    // No process of the tool is left (the test waits for it, at most as
    // long as for anything else).
    EXPECT_TRUE(exit_test::AwaitGone(process, {tool, tools_child})) << Report(process);
    test_support::ExpectSameModes(process.SlaveModes(), process.initial_modes());
    EXPECT_EQ(
        Escaped(process.output().substr(before)),
        Escaped(std::string(kRenditionBack) + std::string(kCursorBack) + std::string(kKeypadBack)))
        << Report(process);
  }
}

// The tool finds the dispositions quickkeys found at its start, for every
// signal: one ignored then (nohup, trap '') stays ignored in the tool, one
// that quickkeys catches or ignores itself (SIGPIPE, SIGXFSZ) is not
// ignored there (no handler outlives an exec).
TEST_F(WayOut, TheToolFindsTheSignalDispositionsOfQuickkeysStart) {
  struct Case {
    const char* traps;  // ignored at quickkeys' start
    const char* ignored;
  };
  const Case cases[] = {
      {"", ""},
      {"trap '' HUP PIPE; ", "HUP,PIPE"},
      {"trap '' USR1 XFSZ ALRM; ", "USR1,ALRM,XFSZ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.traps);
    unlink(tools().Record().c_str());
    ProcessOptions options = Quickkeys();
    options.argv = {"/bin/sh", "-c", std::string(c.traps) + "exec " + QUICKKEYS};
    PtyProcess process(options);
    AwaitMenu(process);
    process.Send("u");
    ASSERT_TRUE(process.WaitFor(
        [&](const VtermScreen& s, const std::string&) {
          return launcher_test::ReadStandInRecords(tools().Record()).size() == 1 && MenuShown(s);
        },
        kLongWait))
        << Report(process);
    const auto records = launcher_test::ReadStandInRecords(tools().Record());
    EXPECT_EQ(records[0].at("ignored"), c.ignored);
    EXPECT_EQ(records[0].at("blocked"), "0");
    process.Send("q");
    EXPECT_EQ(process.Wait(kLongWait), 0) << Report(process);
  }
}

// A board of one record whose HEADER.TXT is a FIFO without a writer, so
// that a run waits at the header, and the last run's listing in place.
void MakeFifoHeaderBoard(const bbslistc_test::BoardDir& board, const std::string& record) {
  board.WriteInputs(record, false);
  unlink(board.PathOf("HEADER.TXT").c_str());
  ASSERT_EQ(mkfifo(board.PathOf("HEADER.TXT").c_str(), 0644), 0);
  board.Write("HS-BBSL.ANS", "the last run's listing");
}

// The run has created the listing anew (just before it reads the header).
bool ListingCreated(const bbslistc_test::BoardDir& board) {
  return board.Exists("HS-BBSL.ANS") && board.Read("HS-BBSL.ANS").empty();
}

// bbslistc in a file operation that never ends by itself: a header that
// is a FIFO without a writer (the read waits for ever) or a link to
// /dev/zero (the line never ends). A break ends it exactly as at a console
// write ("^C", a new line, 255); a termination request ends it silently.
TEST_F(WayOut, ABreakOrTerminationEndsAFileOperationThatWaits) {
  struct Source {
    const char* name;
    std::function<void(const bbslistc_test::BoardDir&)> make_header;
  };
  const Source sources[] = {
      {"a FIFO without a writer",
       [](const bbslistc_test::BoardDir& board) {
         ASSERT_EQ(mkfifo(board.PathOf("HEADER.TXT").c_str(), 0644), 0);
       }},
      {"a link to /dev/zero",
       [](const bbslistc_test::BoardDir& board) { board.Symlink("HEADER.TXT", "/dev/zero"); }},
  };
  struct Request {
    int signo;
    bool is_break;
  };
  const Request requests[] = {{SIGINT, true}, {SIGQUIT, true}, {SIGTERM, false}, {SIGHUP, false}};
  for (const Source& source : sources) {
    for (const Request& request : requests) {
      SCOPED_TRACE(std::string(source.name) + ", signal " + std::to_string(request.signo));
      const bbslistc_test::BoardDir board;
      board.WriteInputs(bbslistc_test::Record({"board", "", "", "", ""}), false);
      unlink(board.PathOf("HEADER.TXT").c_str());
      source.make_header(board);
      board.Write("HS-BBSL.ANS", "the last run's listing");
      PtyProcess process(Bbslistc().Directory(board.path()));
      // The listing is created anew just before the header is read.
      ASSERT_TRUE(process.WaitFor(
          [&](const VtermScreen&, const std::string&) { return ListingCreated(board); }, kLongWait))
          << Report(process);
      process.Signal(request.signo);
      ASSERT_EQ(process.Wait(kLongWait), 255) << Report(process);
      if (request.is_break) {
        EXPECT_EQ(process.screen().Text(), "^C") << Report(process);
        EXPECT_EQ(process.screen().CursorRow(), 2);
        EXPECT_EQ(process.screen().CursorColumn(), 1);
        EXPECT_TRUE(EndsWith(process.output(), kRenditionBack)) << Report(process);
      } else {
        EXPECT_EQ(Escaped(process.output()), "") << Report(process);
      }
      test_support::ExpectSameModes(process.SlaveModes(), process.initial_modes());
    }
  }
}

// With regular files the break keeps its examination points: a long run
// still writes the whole listing and shows the banner, whose first write
// then takes the break. The break is sent while the listing is being
// written (the last run's listing, longer than the new one, has been
// emptied and the new one is not whole yet). A run the test did not catch
// in that window, or a break that came after the last examination point,
// proves nothing, and the run is made again on a list twice as long (a
// loaded machine may let the whole of a short run pass before the test
// looks).
TEST_F(WayOut, ABreakInARunOnRegularFilesWaitsForTheConsole) {
  const bbslistc_test::BoardDir board;
  const std::string record = bbslistc_test::Record({"board", "", "555-0100", "", ""});
  bool conclusive = false;
  int count = 20000;
  for (int attempt = 1; attempt <= 5 && !conclusive; ++attempt, count *= 2) {
    std::string records;
    records.reserve(record.size() * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) records += record;
    board.WriteInputs(records, true);
    ASSERT_EQ(bbslistc_test::RunCompiler(board).exit_code, 0);
    const std::string whole = board.Read("HS-BBSL.ANS");
    board.Write("HS-BBSL.ANS", std::string(whole.size() + 1, 'x'));
    PtyProcess process(Bbslistc().Directory(board.path()));
    const std::string listing = board.PathOf("HS-BBSL.ANS");
    const auto whole_size = static_cast<off_t>(whole.size());
    const auto give_up = std::chrono::steady_clock::now() + kLongWait;
    struct stat st {};
    bool ended = false;
    while (!(stat(listing.c_str(), &st) == 0 && st.st_size < whole_size) &&
           std::chrono::steady_clock::now() < give_up) {
      if ((ended = !process.Running())) break;  // the whole run passed unseen
      sched_yield();
    }
    if (ended) continue;
    // Held still while the break is sent, so that it lands in the run.
    process.Signal(SIGSTOP);
    process.Signal(SIGINT);
    process.Signal(SIGCONT);
    const int code = process.Wait(kLongWait);
    if (code == 0) continue;  // the break came after the banner
    conclusive = true;
    EXPECT_EQ(code, 255) << Report(process);
    // The break is taken at the banner's first write that examines it.
    const std::string text = process.screen().Text();
    EXPECT_EQ(text.rfind("bbslist compiler v1.4", 0), 0u) << Report(process);
    EXPECT_NE(text.find("^C"), std::string::npos) << Report(process);
    EXPECT_TRUE(board.Read("HS-BBSL.ANS") == whole) << "the listing is not whole";
  }
  EXPECT_TRUE(conclusive) << "the break came too late in every attempt";
}

// The process's state letter (R, S, Z...) as /proc gives it.
char ProcessState(int pid) {
  const std::optional<test_support::ProcStat> stat = test_support::ReadProcStat(pid);
  return stat ? stat->state : '?';
}

// A write that the terminal does not take (its output stopped with Ctrl+S)
// does not hold a termination request off: bbslistc, stuck in the banner's
// write, ends with 255 and the terminal's modes as at start.
TEST_F(WayOut, TerminationEndsAWriteTheTerminalDoesNotTake) {
  for (int signo : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signo);
    const std::string record = bbslistc_test::Record({"board", "", "", "", ""});
    const bbslistc_test::BoardDir reference;
    reference.WriteInputs(record, false);
    reference.Write("HEADER.TXT", "HEADER\r\n");
    ASSERT_EQ(bbslistc_test::RunCompiler(reference).exit_code, 0);
    const std::string whole = reference.Read("HS-BBSL.ANS");

    // The header a FIFO, so that the run waits until the output is stopped.
    // The terminal acts on the Ctrl+S on its own time: a run whose banner
    // got out before it did ends by itself and proves nothing, and is made
    // again.
    bool conclusive = false;
    for (int attempt = 1; attempt <= 5 && !conclusive; ++attempt) {
      const bbslistc_test::BoardDir board;
      ASSERT_NO_FATAL_FAILURE(MakeFifoHeaderBoard(board, record));
      PtyProcess process(Bbslistc().Directory(board.path()));
      ASSERT_TRUE(process.WaitFor(
          [&](const VtermScreen&, const std::string&) { return ListingCreated(board); }, kLongWait))
          << Report(process);
      process.Send("\x13");  // Ctrl+S: the terminal's output stops
      {
        const int writer = open(board.PathOf("HEADER.TXT").c_str(), O_WRONLY);
        ASSERT_GE(writer, 0);
        ASSERT_EQ(write(writer, "HEADER\r\n", 8), 8);
        close(writer);
      }
      // The listing is written; the banner's write then waits for ever.
      bool ended = false;
      ASSERT_TRUE(process.WaitFor(
          [&](const VtermScreen&, const std::string&) {
            ended = !process.Running();
            return ended ||
                   (board.Read("HS-BBSL.ANS") == whole && ProcessState(process.pid()) == 'S');
          },
          kLongWait))
          << Report(process);
      if (ended) continue;
      process.Signal(signo);
      const int code = process.Wait(kLongWait);
      process.Send("\x11");     // Ctrl+Q
      if (code == 0) continue;  // the banner got out after all
      conclusive = true;
      ASSERT_EQ(code, 255) << Report(process);
      test_support::ExpectSameModes(process.SlaveModes(), process.initial_modes());
    }
    EXPECT_TRUE(conclusive) << "the output was not stopped in time in any attempt";
  }
}

bool RawKeyModes(const termios& modes) { return (modes.c_lflag & ICANON) == 0; }
bool OutputModes(const termios& modes) { return (modes.c_oflag & OPOST) == 0; }

// Ctrl+Z stops bbslistc (here waiting for its header) with the terminal's
// start modes put back; fg continues it with its own modes again, and the
// run ends normally.
TEST_F(WayOut, CtrlZStopsBbslistcWithTheStartModesAndFgContinuesIt) {
  const bbslistc_test::BoardDir board;
  ASSERT_NO_FATAL_FAILURE(
      MakeFifoHeaderBoard(board, bbslistc_test::Record({"board", "", "", "", ""})));
  PtyProcess process(UnderJobControl(
      Bbslistc().Directory(board.path()),
      std::string(BBSLISTC_PATH) + "; echo STOPPED $?; read line; fg; echo ENDED $?"));
  ASSERT_TRUE(process.WaitFor(
      [&](const VtermScreen&, const std::string&) {
        return ListingCreated(board) && OutputModes(process.SlaveModes());
      },
      kLongWait))
      << Report(process);
  process.Send("\x1a");  // Ctrl+Z
  ASSERT_TRUE(process.WaitForOutput("STOPPED 148", kLongWait)) << Report(process);
  test_support::ExpectSameModes(process.SlaveModes(), process.initial_modes());
  process.Send("\r");
  ASSERT_TRUE(process.WaitFor(
      [&](const VtermScreen&, const std::string&) { return OutputModes(process.SlaveModes()); },
      kLongWait))
      << Report(process);
  {
    const int writer = open(board.PathOf("HEADER.TXT").c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(write(writer, "HEADER\r\n", 8), 8);
    close(writer);
  }
  ASSERT_EQ(process.Wait(kLongWait), 0) << Report(process);
  EXPECT_NE(process.output().find("ENDED 0"), std::string::npos) << Report(process);
  EXPECT_EQ(board.Read("HS-BBSL.ANS").rfind("HEADER\r\n", 0), 0u);
  test_support::ExpectSameModes(process.SlaveModes(), process.initial_modes());
}

// SIGTSTP stops quickkeys with the terminal as the user had it (start
// modes, cursor shown); fg continues it, and it takes its modes again and
// repaints the whole menu over whatever the shell wrote meanwhile.
TEST_F(WayOut, SigtstpStopsQuickkeysAndFgRepaintsTheMenu) {
  PtyProcess process(UnderJobControl(
      Quickkeys(), std::string(QUICKKEYS) + "; echo STOPPED $?; read line; fg; echo ENDED $?"));
  AwaitMenu(process);
  ASSERT_TRUE(RawKeyModes(process.SlaveModes()));
  const int quickkeys = ChildOf(process.pid());
  ASSERT_GT(quickkeys, 0) << Report(process);
  kill(quickkeys, SIGTSTP);
  ASSERT_TRUE(process.WaitForOutput("STOPPED 148", kLongWait)) << Report(process);
  test_support::ExpectSameModes(process.SlaveModes(), process.initial_modes());
  EXPECT_TRUE(process.screen().cursor_visible()) << Report(process);
  process.Send("\r");
  ASSERT_TRUE(process.WaitFor(
      [&](const VtermScreen& s, const std::string&) {
        return RawKeyModes(process.SlaveModes()) && MenuShown(s) &&
               s.Text().find("STOPPED") == std::string::npos && !s.cursor_visible();
      },
      kLongWait))
      << Report(process);
  process.Send("q");
  ASSERT_EQ(process.Wait(kLongWait), 0) << Report(process);
  EXPECT_NE(process.output().find("ENDED 0"), std::string::npos) << Report(process);
  test_support::ExpectSameModes(process.SlaveModes(), process.initial_modes());
}

// quickkeys started in the background is stopped at its first access to
// the terminal (setting its modes) like any full-screen program, having
// changed nothing; continued in the foreground it takes its modes and
// draws its menu.
TEST_F(WayOut, QuickkeysInTheBackgroundStopsUntilItIsInTheForeground) {
  PtyProcess process(
      UnderJobControl(Quickkeys(), std::string(QUICKKEYS) +
                                       " & until jobs -s | grep -q .; do sleep 0.05; done; "
                                       "echo BACKGROUND STOPPED; read line; fg; echo ENDED $?"));
  ASSERT_TRUE(process.WaitForOutput("BACKGROUND STOPPED", kLongWait)) << Report(process);
  test_support::ExpectSameModes(process.SlaveModes(), process.initial_modes());
  process.Send("\r");
  AwaitMenu(process);
  EXPECT_TRUE(RawKeyModes(process.SlaveModes()));
  process.Send("q");
  ASSERT_EQ(process.Wait(kLongWait), 0) << Report(process);
  EXPECT_NE(process.output().find("ENDED 0"), std::string::npos) << Report(process);
  test_support::ExpectSameModes(process.SlaveModes(), process.initial_modes());
}

// bbslistc started in the background leaves the terminal's modes alone
// and runs to its end instead of being stopped for changing them.
TEST_F(WayOut, BbslistcInTheBackgroundRunsToItsEnd) {
  const bbslistc_test::BoardDir board;
  board.WriteInputs(bbslistc_test::Record({"board", "", "", "", ""}), false);
  PtyProcess process(UnderJobControl(Bbslistc().Directory(board.path()),
                                     std::string(BBSLISTC_PATH) + " & wait $!; echo ENDED $?"));
  ASSERT_EQ(process.Wait(kLongWait), 0) << Report(process);
  EXPECT_NE(process.output().find("ENDED 0"), std::string::npos) << Report(process);
  EXPECT_NE(process.screen().Text().find("bbslist compiler v1.4"), std::string::npos)
      << Report(process);
  test_support::ExpectSameModes(process.SlaveModes(), process.initial_modes());
}

// The link drops while bbslistc runs as a background job (here waiting
// for its header): no hang-up reaches it, since the shell, which is not
// interactive, dies of its SIGHUP without passing it on, and the kernel
// hangs up only the terminal's foreground group. That costs bbslistc its
// banner and nothing else: the run goes on through its dead terminal,
// writes the whole listing and ends with 0, as the same run with the
// terminal there does. (In the foreground it gets the hang-up and ends
// with 255.)
TEST_F(WayOut, BbslistcInTheBackgroundWritesItsListingThroughALinkDrop) {
  const std::string record = bbslistc_test::Record({"board", "plus", "number", "info", "sysop"});
  const bbslistc_test::BoardDir board;
  ASSERT_NO_FATAL_FAILURE(MakeFifoHeaderBoard(board, record));
  const exit_test::Adopter adopter;
  PtyProcess process(UnderJobControl(Bbslistc().Directory(board.path()),
                                     std::string(BBSLISTC_PATH) + " & wait $!"));
  ASSERT_TRUE(process.WaitFor(
      [&](const VtermScreen&, const std::string&) { return ListingCreated(board); }, kLongWait))
      << Report(process);
  const int bbslistc = ChildOf(process.pid());
  ASSERT_GT(bbslistc, 0) << Report(process);
  process.HangUp();
  process.Wait(kLongWait);  // the shell, dead of its SIGHUP
  {
    const int writer = open(board.PathOf("HEADER.TXT").c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(write(writer, "HEADER\r\n", 8), 8);
    close(writer);
  }
  ASSERT_TRUE(exit_test::ActivityAtTheEnd(process, bbslistc).has_value());
  EXPECT_EQ(exit_test::ReapAdopted(bbslistc), 0);
  const bbslistc_test::BoardDir reference;
  reference.WriteInputs(record, false);
  reference.Write("HEADER.TXT", "HEADER\r\n");
  ASSERT_EQ(bbslistc_test::RunCompiler(reference).exit_code, 0);
  EXPECT_EQ(Escaped(board.Read("HS-BBSL.ANS")), Escaped(reference.Read("HS-BBSL.ANS")));
}

// The link drops (the terminal's other side is closed). quickkeys ends
// with 255 and leaves nothing running, after a write or two into the dead
// terminal and a wait or two at most: it neither draws the menu again nor
// fades it in there. At the menu, as the session's leader, it gets the hang-up
// itself. While a tool runs, it is the job of a shell that does not pass a
// hang-up on (a non-interactive one, as `ssh host 'cd /bbs && quickkeys'`
// starts it): the shell dies of its SIGHUP, and the kernel hangs up the
// terminal's foreground group, the tool's, so that quickkeys learns of
// the drop only from its terminal once the tool has ended; in line mode
// (TERM=dumb) alike. The test adopts quickkeys when its shell dies.
TEST_F(WayOut, ALinkDropEndsQuickkeysAtOnce) {
  // The failing write and the wait for the tool, and what a sanitizer's
  // runtime does at the end (its memory checks write to a pipe, its leak
  // check waits for a thread of its own): a handful, where drawing the
  // menu and fading it in takes some 300 writes and 64 waits.
  static constexpr long long kFewWrites = 12;
  static constexpr long long kFewWaits = 12;
  // What quickkeys did from the drop to its end.
  const auto expect_little_done = [](const test_support::ProcessActivity& before,
                                     const std::optional<test_support::ProcessActivity>& end) {
    ASSERT_TRUE(end.has_value()) << "quickkeys did not end";
    EXPECT_LE(end->write_calls - before.write_calls, kFewWrites);
    EXPECT_LE(end->waits - before.waits, kFewWaits);
  };
  {
    SCOPED_TRACE("at the menu");
    PtyProcess process(Quickkeys());
    AwaitMenu(process);
    const std::optional<test_support::ProcessActivity> before =
        test_support::ReadActivity(process.pid());
    ASSERT_TRUE(before.has_value());
    process.HangUp();
    expect_little_done(*before, exit_test::ActivityAtTheEnd(process, process.pid()));
    EXPECT_EQ(process.Wait(kLongWait), 255) << Report(process);
  }
  for (const bool line_mode : {false, true}) {
    SCOPED_TRACE(line_mode ? "while a tool runs, in line mode" : "while a tool runs");
    const exit_test::Adopter adopter;
    unlink(tools().Record().c_str());
    ProcessOptions options = Quickkeys().Env("STAND_IN_SPAWN=1");
    if (line_mode) options.Env("TERM=dumb");
    PtyProcess process(UnderJobControl(options, std::string(QUICKKEYS) + "; echo ENDED $?"));
    if (line_mode) {
      ASSERT_TRUE(process.WaitForOutput("Any key!! [U] :", kLongWait)) << Report(process);
      process.Send("u\r");
    }
    const launcher_test::StandInRecord record =
        line_mode ? exit_test::AwaitSpawningTool(process, tools())
                  : exit_test::StartSpawningTool(process, tools());
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(record.at("foreground"), "1");
    const int quickkeys = ChildOf(process.pid());
    ASSERT_GT(quickkeys, 0) << Report(process);
    const std::optional<test_support::ProcessActivity> before =
        test_support::ReadActivity(quickkeys);
    ASSERT_TRUE(before.has_value());
    process.HangUp();
    expect_little_done(*before, exit_test::ActivityAtTheEnd(process, quickkeys));
    EXPECT_EQ(exit_test::ReapAdopted(quickkeys), 255);
    EXPECT_TRUE(exit_test::AwaitGone(
        process, {std::stoi(record.at("pid")), std::stoi(record.at("grandchild"))}));
  }
}

}  // namespace

// On the Linux console the fade is the console's palette itself: every way
// out resets the palette (ESC ] R, the kernel's default palette) with the
// rest of the restore after the program's last output, at the end, on a
// termination request and on a signal that ends the program at once (its
// prepared restore); and so does the hand-over for a tool's run, after
// which the palette is sent anew and the menu shows its colours again.
TEST_F(WayOut, EveryWayOutResetsTheLinuxConsolesPalette) {
  constexpr std::string_view kPaletteBack = "\x1b]R";
  constexpr std::string_view kPasteBack = "\x1b[?2004l";
  // No keypad transmit mode there; bracketed paste mode, as everywhere.
  const std::string hidden_cursor = std::string(kRenditionBack) + std::string(kCursorBack) +
                                    std::string(kPasteBack) + std::string(kPaletteBack);
  const std::string everything = std::string(kRenditionBack) + std::string(kCursorBack) +
                                 std::string(kShapeBack) + std::string(kPasteBack) +
                                 std::string(kPaletteBack);
  struct Case {
    const char* name;
    std::function<void(PtyProcess&)> act;  // at the menu
    int exit_code;
    std::string restore;  // all that follows the act
  };
  const Case cases[] = {
      {"Q", [](PtyProcess& p) { p.Send("q"); }, 0, everything},
      {"SIGTERM", [](PtyProcess& p) { p.Signal(SIGTERM); }, 255, hidden_cursor},
      {"SIGUSR1", [](PtyProcess& p) { p.Signal(SIGUSR1); }, 128 + SIGUSR1, hidden_cursor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyProcess process(Quickkeys().LinuxConsole());
    AwaitMenu(process);
    const std::size_t before = process.output().size();
    c.act(process);
    ASSERT_EQ(process.Wait(kLongWait), c.exit_code) << Report(process);
    const std::string after = process.output().substr(before);
    if (c.exit_code == 0) {
      EXPECT_TRUE(EndsWith(after, c.restore)) << Escaped(after) << Report(process);
    } else {
      EXPECT_EQ(Escaped(after), Escaped(c.restore)) << Report(process);
    }
    test_support::ExpectSameModes(process.SlaveModes(), process.initial_modes());
  }

  SCOPED_TRACE("a tool's run");
  PtyProcess process(Quickkeys().LinuxConsole().Env("STAND_IN_SCRIBBLE=1"));
  AwaitMenu(process);
  const std::size_t before = process.output().size();
  process.Send("u");
  constexpr std::string_view kToolsOutput = "\x1b[2J\x1b[H\x1b[41mSTAND-IN";
  ASSERT_TRUE(process.WaitForOutput(kToolsOutput, kLongWait)) << Report(process);
  const std::size_t tool = process.output().find(kToolsOutput, before);
  EXPECT_TRUE(EndsWith(process.output().substr(0, tool), hidden_cursor))
      << Escaped(process.output().substr(before, tool - before)) << Report(process);
  // The menu again, in its colours: the palette was sent anew.
  ASSERT_TRUE(process.WaitFor(
      [&](const VtermScreen& s, const std::string&) {
        return MenuShown(s) && s.Text().find("STAND-IN") == std::string::npos;
      },
      kLongWait))
      << Report(process);
  process.Send("q");
  ASSERT_EQ(process.Wait(kLongWait), 0) << Report(process);
  EXPECT_TRUE(EndsWith(process.output(), everything)) << Report(process);
}
