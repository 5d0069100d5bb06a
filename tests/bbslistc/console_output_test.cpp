// The run in this process on a console of its own: the error line's three
// colours, the banner in colour 7, and the fatal report, read off the
// console's screen model cell by cell.
#include <gtest/gtest.h>

#include <string>

#include "bbslistc/compiler.h"
#include "console/console.h"
#include "console/platform/terminal.h"
#include "console/posix/posix_signal_flags.h"
#include "console/posix/program_exit.h"
#include "tests/doubles/null_terminal.h"
#include "tests/support/board_dir.h"

namespace {

using bbslistc_test::BoardDir;
using bbslistc_test::Record;

struct Outcome {
  int exit_code = -1;
  bbslistc::ListingMode mode = bbslistc::ListingMode::kPlain;
};

// Runs the compiler on a console held here, so the screen can still be read after the run. Members
// are built in the order they are declared and console_ takes the other two, so it must stay last.
// Each run needs a new object, because the tests count rows from the top of a fresh screen.
class InProcessRun {
 public:
  Outcome Run(const BoardDir& dir) {
    bbslistc::Compiler compiler(console_, signal_flags_, dir.path());
    Outcome outcome;
    outcome.exit_code = compiler.Run();
    outcome.mode = compiler.mode();
    return outcome;
  }

  // Rows and columns count from 1. Trailing spaces are dropped, so a blank row reads as an empty
  // string.
  std::string RowText(int row) const {
    std::string text;
    for (int column = 1; column <= console::kColumns; ++column) {
      text += static_cast<char>(console_.screen().cell(column, row).ch);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  console::Attribute AttributeAt(int column, int row) const {
    return console_.screen().cell(column, row).attr;
  }
  int CursorRow() const { return console_.CursorRow(); }

 private:
  test_doubles::NullTerminal terminal_;
  console::PosixSignalFlags signal_flags_;
  console::Console console_{terminal_, console::RenderOptions{}, signal_flags_};
};

constexpr console::Attribute kBanner = console::MakeAttribute(console::kLightGrey, console::kBlack);

// Checks the colour of each cell up to the row's last visible character, then that the cursor has
// moved to the row below: with first_row 2 it must stand on row 4.
void ExpectBanner(const InProcessRun& run, int first_row) {
  EXPECT_EQ(run.RowText(first_row), "bbslist compiler v1.4");
  EXPECT_EQ(run.RowText(first_row + 1), "by thornvale warden of kvn");
  for (int row : {first_row, first_row + 1}) {
    for (int column = 1; column <= static_cast<int>(run.RowText(row).size()); ++column) {
      EXPECT_EQ(run.AttributeAt(column, row), kBanner) << "row " << row << " column " << column;
    }
  }
  EXPECT_EQ(run.CursorRow(), first_row + 2);
}

TEST(ConsoleOutput, ErrorLineColoursThenBanner) {
  struct Case {
    const char* name;
    std::vector<std::string> present;
    std::string line;
  };
  // Each case supplies the files checked before the missing one, which pins the order of the
  // checks: with no files at all, only the record file is reported, and the banner follows on row
  // 2.
  const Case cases[] = {
      {"record file", {}, "terminal error : BBSLIST.DAT not in current directory"},
      {"header", {"BBSLIST.DAT"}, "header file : HEADER.TXT not in current directory"},
      {"footer",
       {"BBSLIST.DAT", "HEADER.TXT"},
       "footer file : FOOTER.TXT not in current directory"},
  };
  for (const Case& c : cases) {
    BoardDir dir;
    for (const auto& name : c.present) dir.Write(name, "");
    InProcessRun run;
    EXPECT_EQ(run.Run(dir).exit_code, 2) << c.name;
    EXPECT_EQ(run.RowText(1), c.line) << c.name;
    EXPECT_EQ(run.AttributeAt(1, 1), console::MakeAttribute(console::kLightRed, console::kBlack));
    EXPECT_EQ(run.AttributeAt(2, 1), console::MakeAttribute(console::kRed, console::kBlack));
    for (int column = 3; column <= static_cast<int>(c.line.size()); ++column) {
      EXPECT_EQ(run.AttributeAt(column, 1),
                console::MakeAttribute(console::kDarkGrey, console::kBlack))
          << c.name << " column " << column;
    }
    ExpectBanner(run, 2);
  }
}

TEST(ConsoleOutput, SuccessShowsOnlyTheBanner) {
  BoardDir dir;
  dir.WriteInputs(Record({"b", "", "", "", ""}), true);
  InProcessRun run;
  const Outcome outcome = run.Run(dir);
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(outcome.mode, bbslistc::ListingMode::kAnsi);
  ExpectBanner(run, 1);
  // The cursor stands on this row after the banner, so further output would show here.
  EXPECT_EQ(run.RowText(3), "");
}

TEST(ConsoleOutput, FatalReportAtTheCursor) {
  BoardDir dir;
  // One record and a stray byte make 244 bytes, which is not a whole number of 243-byte records.
  // The report is expected on row 1, so no banner may come before it.
  dir.WriteInputs(Record({"b", "", "", "", ""}) + "x", false);
  InProcessRun run;
  EXPECT_EQ(run.Run(dir).exit_code, 100);
  EXPECT_EQ(run.RowText(1), "Runtime error 100 at 0001:0003.");
  EXPECT_EQ(run.RowText(2), "");
}

}  // namespace
