// bbslistc on a real pseudo-terminal, shown through a terminal emulator:
// the colours of an error line and of the banner, and the terminal's
// modes left as they were.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/board_dir.h"
#include "tests/support/mode_expectations.h"
#include "tests/support/pty_process.h"
#include "tests/support/vterm_screen.h"

namespace {

using bbslistc_test::BoardDir;
using test_support::ExpectSameModeFlags;
using test_support::ProcessOptions;
using test_support::PtyProcess;
using test_support::Rgb;

constexpr Rgb kLightRed{255, 85, 85};
constexpr Rgb kRed{170, 0, 0};
constexpr Rgb kDarkGrey{85, 85, 85};
constexpr Rgb kLightGrey{170, 170, 170};

// The terminals the program is shown on: direct colour, and the sixteen
// colours of the terminal's palette (set to the VGA colours here).
struct TerminalKind {
  const char* name;
  std::vector<std::string> env;
};
const TerminalKind kTerminals[] = {
    {"direct colour", {"TERM=xterm-256color", "COLORTERM=truecolor", "LC_ALL=C.UTF-8"}},
    {"16 colours", {"TERM=xterm", "COLORTERM=", "LC_ALL=C.UTF-8"}},
};

ProcessOptions Options(const BoardDir& dir, const TerminalKind& kind) {
  ProcessOptions options({BBSLISTC_PATH});
  options.Directory(dir.path());
  for (const auto& e : kind.env) options.Env(e);
  return options;
}

// The modes of a pseudo-terminal nobody has changed.
termios UntouchedModes() {
  PtyProcess probe(ProcessOptions({"/bin/true"}));
  probe.Wait();
  return probe.SlaveModes();
}

void ExpectRowColour(const test_support::VtermScreen& screen, int row, int from, int to,
                     Rgb colour) {
  for (int column = from; column <= to; ++column) {
    EXPECT_EQ(screen.Cell(column, row).foreground, colour)
        << "row " << row << " column " << column << ": "
        << test_support::ToString(screen.Cell(column, row).foreground);
  }
}

void ExpectBanner(const test_support::VtermScreen& screen, int row) {
  const std::string title = "bbslist compiler v1.4";
  const std::string author = "by thornvale warden of kvn";
  EXPECT_EQ(screen.RowText(row), title);
  EXPECT_EQ(screen.RowText(row + 1), author);
  ExpectRowColour(screen, row, 1, static_cast<int>(title.size()), kLightGrey);
  ExpectRowColour(screen, row + 1, 1, static_cast<int>(author.size()), kLightGrey);
}

TEST(BbslistcOnTerminal, ErrorLineAndBannerColours) {
  const termios untouched = UntouchedModes();
  for (const TerminalKind& kind : kTerminals) {
    SCOPED_TRACE(kind.name);
    BoardDir dir;
    dir.Write("BBSLIST.DAT", "");
    PtyProcess process(Options(dir, kind));
    process.screen().SetAnsiPalette(test_support::kVgaColoursAnsiOrder);
    ASSERT_EQ(process.Wait(), 2);
    const auto& screen = process.screen();
    const std::string line = "header file : HEADER.TXT not in current directory";
    EXPECT_EQ(screen.RowText(1), line) << screen.Text();
    EXPECT_EQ(screen.Cell(1, 1).foreground, kLightRed);
    EXPECT_EQ(screen.Cell(2, 1).foreground, kRed);
    ExpectRowColour(screen, 1, 3, static_cast<int>(line.size()), kDarkGrey);
    ExpectBanner(screen, 2);
    EXPECT_EQ(screen.CursorRow(), 4);
    EXPECT_EQ(screen.CursorColumn(), 1);
    ExpectSameModeFlags(process.SlaveModes(), untouched);
    // Left behind by the checks: the empty listing.
    EXPECT_EQ(dir.Read("HS-BBSL.ANS"), "");
  }
}

TEST(BbslistcOnTerminal, SuccessShowsTheBannerOnly) {
  const termios untouched = UntouchedModes();
  for (const TerminalKind& kind : kTerminals) {
    SCOPED_TRACE(kind.name);
    BoardDir dir;
    dir.WriteInputs(bbslistc_test::Record({"board", "", "", "", ""}), true);
    PtyProcess process(Options(dir, kind));
    process.screen().SetAnsiPalette(test_support::kVgaColoursAnsiOrder);
    ASSERT_EQ(process.Wait(), 0);
    ExpectBanner(process.screen(), 1);
    EXPECT_EQ(process.screen().RowText(3), "");
    ExpectSameModeFlags(process.SlaveModes(), untouched);
    EXPECT_EQ(dir.Read("HS-BBSL.ANS").size(), 803u + 5u);
  }
}

// A dumb terminal, or none named, gets the error line and the banner as
// plain lines without an escape sequence, its modes untouched.
TEST(BbslistcOnTerminal, DumbTerminalGetsPlainLines) {
  const termios untouched = UntouchedModes();
  const TerminalKind dumb_kinds[] = {
      {"TERM=dumb", {"TERM=dumb", "LC_ALL=C.UTF-8"}},
      {"TERM empty", {"TERM=", "LC_ALL=C"}},
  };
  for (const TerminalKind& kind : dumb_kinds) {
    SCOPED_TRACE(kind.name);
    BoardDir dir;
    dir.Write("BBSLIST.DAT", "");
    PtyProcess process(Options(dir, kind));
    ASSERT_EQ(process.Wait(), 2);
    EXPECT_EQ(process.output().find('\x1b'), std::string::npos) << process.output();
    EXPECT_EQ(process.screen().RowText(1), "header file : HEADER.TXT not in current directory")
        << process.screen().Text();
    EXPECT_EQ(process.screen().RowText(2), "bbslist compiler v1.4");
    EXPECT_EQ(process.screen().RowText(3), "by thornvale warden of kvn");
    ExpectSameModeFlags(process.SlaveModes(), untouched);
  }
}

// The fatal report goes to standard output, which is the terminal here.
TEST(BbslistcOnTerminal, FatalReportOnTheTerminal) {
  BoardDir dir;
  dir.WriteInputs("x", false);
  PtyProcess process(Options(dir, kTerminals[0]));
  ASSERT_EQ(process.Wait(), 100);
  EXPECT_EQ(process.screen().RowText(1), "Runtime error 100 at 0001:0003.");
  EXPECT_EQ(process.screen().CursorRow(), 2);
}

}  // namespace
