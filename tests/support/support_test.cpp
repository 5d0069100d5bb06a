// The test harness itself: the in-memory terminal and the pty runner, on
// /bin/sh, the golden screens and the scratch directory, so that failures of the harness show
// here and not as puzzles in the tests that use it.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "console/model/attribute.h"
#include "console/model/screen.h"
#include "tests/support/golden_screen.h"
#include "tests/support/pty_process.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/vterm_screen.h"

namespace test_support {
namespace {

// One write sets a direct foreground, palette background 196 and blink. The background comes out
// of the colour cube: 196 - 16 = 180, which splits into steps 5, 0 and 0, so (255,0,0).
TEST(VtermScreen, ShowsTextColoursAndCursor) {
  VtermScreen screen;
  screen.Feed("\x1b[38;2;1;2;3;48;5;196;5mA\xe2\x99\xa5  \x1b[0m\r\n\x1b[?25l");
  // The two blanks written after the heart are gone, because RowText trims them.
  EXPECT_EQ(screen.RowText(1), "A\xe2\x99\xa5");
  const CellView a = screen.Cell(1, 1);
  EXPECT_EQ(a.text, "A");
  EXPECT_EQ(a.foreground, (Rgb{1, 2, 3}));
  EXPECT_EQ(a.background, (Rgb{255, 0, 0}));
  EXPECT_TRUE(a.blink);
  EXPECT_FALSE(a.default_foreground);
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.CursorRow(), 2);
  EXPECT_FALSE(screen.cursor_visible());
  // Shape 3 is a blinking underline. The visibility change goes in the same write, so both
  // properties must arrive from one Feed.
  screen.Feed("\x1b[?25h\x1b[3 q");
  EXPECT_TRUE(screen.cursor_visible());
  EXPECT_EQ(screen.cursor_shape(), CursorShape::kUnderline);
}

TEST(VtermScreen, AnsiPaletteAndScrollback) {
  VtermScreen screen(10, 3);
  screen.SetAnsiPalette(kVgaColoursAnsiOrder);
  // Three line feeds on a three-row screen scroll once, so "one" leaves the grid. The colour is
  // not reset, so cell 1,1 now holds the "t" of "two", still in blue.
  screen.Feed("\x1b[34mone\r\ntwo\r\nthree\r\nfour");
  EXPECT_EQ(screen.Cell(1, 1).foreground, (Rgb{0, 0, 170}));
  ASSERT_EQ(screen.scrollback().size(), 1u);
  EXPECT_EQ(screen.scrollback()[0], "one");
  EXPECT_EQ(screen.Text(), "two\nthree\nfour");
}

TEST(PtyProcess, RunsOnItsOwnTerminal) {
  // The greeting is printed only if standard input and output are both terminals, so waiting for
  // it checks that as well as the added variable.
  PtyProcess p(ProcessOptions({"/bin/sh", "-c",
                               "test -t 0 && test -t 1 && printf 'hi %s' \"$XVAR\"; "
                               "read line; printf '[%s]' \"$line\"; exit 3"})
                   .Env("XVAR=there"));
  ASSERT_TRUE(p.WaitForOutput("hi there"));
  // A carriage return is what the Enter key sends. The terminal's input mapping turns it into the
  // newline that ends the shell's read.
  p.Send("typed\r");
  EXPECT_EQ(p.Wait(), 3);
  EXPECT_NE(p.output().find("[typed]"), std::string::npos);
  // The greeting has no newline, so echoed input can follow it on the same row. Only its eight
  // characters are compared.
  EXPECT_EQ(p.screen().RowText(1).substr(0, 8), "hi there");
}

TEST(PtyProcess, ControllingTerminalAndRedirectedStdout) {
  const TempFile file("pty_process_test_");
  // Standard output goes to the file, yet opening /dev/tty still reaches the pty. That works only
  // if the pty is the child's controlling terminal.
  PtyProcess p(ProcessOptions({"/bin/sh", "-c", "echo to-file; echo to-tty >/dev/tty"})
                   .Out(Redirect::File(file.path())));
  EXPECT_EQ(p.Wait(), 0);
  EXPECT_NE(p.output().find("to-tty"), std::string::npos);
  EXPECT_EQ(p.output().find("to-file"), std::string::npos);
}

TEST(PtyProcess, SignalsResizeAndTimeout) {
  // A shell runs a trap only once its foreground command has ended, so the loop sleeps in short
  // steps to answer the resize quickly.
  PtyProcess p(ProcessOptions({"/bin/sh", "-c",
                               "trap 'stty size; exit 7' WINCH; echo ready; "
                               "while :; do sleep 0.05; done"}));
  // "ready" is printed after the trap is set. A resize before that would be ignored and the loop
  // would never exit.
  ASSERT_TRUE(p.WaitForOutput("ready"));
  p.Resize(100, 30);
  EXPECT_EQ(p.Wait(), 7);
  // Resize takes columns first, while stty prints rows first.
  EXPECT_NE(p.output().find("30 100"), std::string::npos);

  PtyProcess q(ProcessOptions({"/bin/sh", "-c", "sleep 30"}));
  q.Signal(SIGTERM);
  // Death by a signal is reported the way a shell does it: SIGTERM is 15, so Wait gives 143.
  EXPECT_EQ(q.Wait(), 128 + SIGTERM);

  PtyProcess r(ProcessOptions({"/bin/sh", "-c", "sleep 30"}));
  EXPECT_EQ(r.Wait(std::chrono::milliseconds(100)), kStillRunning);
}

// What a failed assertion shows of a program: its state and exit status,
// its screen's rows with the cursor, and its last bytes, escaped.
TEST(PtyProcess, DescribeGivesStateScreenAndLastBytes) {
  // The doubled backslashes leave the escapes for the shell's printf to expand. There is no
  // newline after "two", so the cursor stays behind its last letter, at column 4.
  PtyProcess exited(ProcessOptions({"/bin/sh", "-c", "printf 'one\\n\\033[1mtwo'; exit 3"}));
  ASSERT_EQ(exited.Wait(), 3);
  const std::string text = exited.Describe();
  EXPECT_NE(text.find("exited with status 3"), std::string::npos) << text;
  EXPECT_NE(text.find(" 1|one\n 2|two\n"), std::string::npos) << text;
  EXPECT_NE(text.find("cursor at row 2 column 4 (shown)"), std::string::npos) << text;
  // The program wrote only a line feed; the terminal's output processing put the carriage return
  // before it. Describe spells control bytes out as text, hence the escaped backslashes here.
  EXPECT_NE(text.find("one\\x0D\\x0A\\x1B[1mtwo"), std::string::npos) << text;

  PtyProcess running(ProcessOptions({"/bin/sh", "-c", "sleep 30"}));
  EXPECT_NE(running.Describe().find("running (pid"), std::string::npos) << running.Describe();
  running.Signal(SIGTERM);
  ASSERT_EQ(running.Wait(), 128 + SIGTERM);
  EXPECT_NE(running.Describe().find("ended by signal 15"), std::string::npos) << running.Describe();

  PtyProcess stuck(ProcessOptions({"/bin/sh", "-c", "sleep 30"}));
  // Running out of time also ends the program, so Describe must tell this case from a signal the
  // test sent itself.
  ASSERT_EQ(stuck.Wait(std::chrono::milliseconds(1)), kStillRunning);
  EXPECT_NE(stuck.Describe().find("killed by the test after its wait ran out"), std::string::npos)
      << stuck.Describe();
}

TEST(PtyProcess, SlaveModesAreVisible) {
  // "done" comes after stty, so the mode has already changed when the wait returns. The sleep
  // keeps the shell on its terminal while the modes are read.
  PtyProcess p(ProcessOptions({"/bin/sh", "-c", "stty -echo; echo done; sleep 0.2"}));
  ASSERT_TRUE(p.WaitForOutput("done"));
  EXPECT_EQ(p.SlaveModes().c_lflag & ECHO, 0u);
  EXPECT_EQ(p.Wait(), 0);
}

TEST(PtyProcess, StartFailureThrows) {
  // A program that cannot be executed is reported while the object is being built, not as an exit
  // status from Wait.
  EXPECT_THROW(PtyProcess(ProcessOptions({"/nonexistent/program"})), std::runtime_error);
}

TEST(PtyProcess, Unprivileged) {
  if (!CanDropPrivileges()) GTEST_SKIP() << "not root: cannot switch to uid 65534";
  PtyProcess p(ProcessOptions({"/bin/sh", "-c", "id -u"}).Unprivileged());
  EXPECT_EQ(p.Wait(), 0);
  EXPECT_NE(p.output().find("65534"), std::string::npos);
}

TEST(RunWithoutTerminal, NoControllingTerminal) {
  // cat must meet the end of its input at once, or the script would hang. The subshell is needed
  // because a failed redirection on exec ends the shell that runs it. Its error message is
  // discarded, so that standard error holds "err" alone.
  const RunResult r =
      RunWithoutTerminal(ProcessOptions({"/bin/sh", "-c",
                                         "cat; if (exec 3</dev/tty) 2>/dev/null; then echo tty; "
                                         "else echo none; fi; echo err >&2; exit 4"}));
  EXPECT_EQ(r.exit_code, 4);
  EXPECT_EQ(r.out, "none\n");
  EXPECT_EQ(r.err, "err\n");
}

// A write replaces a symbolic link instead of writing through it, and the
// directory goes with everything in it, subdirectories included.
TEST(ScratchDir, WritesReplaceEntriesAndEverythingGoesAtTheEnd) {
  // The paths are kept outside the block because they are checked after both directories are
  // destroyed.
  std::string path;
  std::string outside_path;
  {
    const ScratchDir outside("support_test.");
    outside.Write("target", "kept");
    outside_path = outside.path();
    const ScratchDir dir("support_test.");
    path = dir.path();
    dir.Symlink("link", outside.PathOf("target"));
    dir.Write("link", "new", 0640);
    EXPECT_EQ(dir.Read("link"), "new");
    EXPECT_EQ(outside.Read("target"), "kept");
    dir.MakeDirectory("sub");
    dir.Write("sub/file", "x");
    // Only the top level is listed: "sub" appears, "sub/file" does not.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"link", "sub"}));
    EXPECT_FALSE(dir.Exists("missing"));
  }
  EXPECT_FALSE(FileExists(path));
  EXPECT_FALSE(FileExists(outside_path));
}

// A golden screen made from a model holds that model, and a cell changed
// afterwards is found and named; the terminal side reads the same file.
TEST(GoldenScreen, ModelAndTerminalAgainstTheSameText) {
  console::Screen model;
  model.MoveCursor(5, 3);
  model.set_attribute(console::MakeAttribute(console::kYellow, console::kBlue));
  model.PutChar('A');
  // PutChar advances the cursor, so this lands in column 6 of row 3, where the golden cell must
  // hold U+2554.
  model.PutChar(0xC9);  // the box corner
  const std::string text = GoldenText(model);
  const GoldenScreen golden = GoldenScreen::Parse(text);
  EXPECT_EQ(golden.cell(6, 3).glyph, "\u2554");
  EXPECT_EQ(golden.cell(6, 3).foreground, console::kYellow);
  EXPECT_TRUE(ModelShows(model, golden));
  // The letter is overwritten in the same attribute, so the glyph is the only difference to be
  // found.
  model.MoveCursor(5, 3);
  model.PutChar('B');
  const ::testing::AssertionResult changed = ModelShows(model, golden);
  EXPECT_FALSE(changed);
  EXPECT_NE(std::string(changed.message()).find("cell 5,3"), std::string::npos)
      << changed.message();

  VtermScreen terminal;
  // The escape sequence takes the row first, so 3;5 is column 5 of row 3. The colours are given
  // directly as the RGB of PC yellow and blue, so the terminal needs no palette set.
  terminal.Feed("\x1b[3;5H\x1b[38;2;255;255;85;48;2;0;0;170mA\u2554");
  EXPECT_TRUE(TerminalShows(terminal, golden));
  // A stray letter where the golden screen is blank must also fail, not just a wrong cell among
  // the drawn ones.
  terminal.Feed("\x1b[0m\x1b[10;10HZ");
  EXPECT_FALSE(TerminalShows(terminal, golden));
}

TEST(GoldenScreen, MalformedTextThrows) {
  const std::string good = GoldenText(console::Screen());
  // Changes the first occurrence only, so each case has a single defect. The searched text must
  // occur in the good one: otherwise find gives npos and replace throws.
  const auto replaced = [&good](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const std::string cases[] = {
      replaced("foreground\n", ""),  // a grid missing
      replaced("| ", "|"),           // a row of 79 cells
      replaced("|7", "|G"),          // no colour
      replaced("|0", "0"),           // no bar
      good + "text\n",               // something after the last grid
  };
  for (const std::string& text : cases) {
    EXPECT_THROW(GoldenScreen::Parse(text), std::runtime_error);
  }
  EXPECT_NO_THROW(GoldenScreen::Parse("# a comment\n" + good));
}

}  // namespace
}  // namespace test_support
