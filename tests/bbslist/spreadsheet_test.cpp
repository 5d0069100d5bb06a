// A list exported, opened in a real spreadsheet program and saved again
// as tab-separated text unchanged, imports as the very same list, fields
// that a spreadsheet would take for a formula or a number included: they
// come back as the text they were, never evaluated (=1+2 is not 3). The
// programs are gnumeric's ssconvert (Debian package gnumeric) and
// LibreOffice Calc run headless (libreoffice-calc-nogui), each at its
// default import settings for tab-separated text. Without them the tests
// are skipped, but not in CI, which installs both.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/bbslist/tool_run.h"
#include "tests/support/board_dir.h"

namespace {

using bbslist_test::Describe;
using bbslist_test::kHeader;
using bbslist_test::RunTool;
using bbslistc_test::BoardDir;
using test_support::ProcessOptions;
using test_support::RunResult;

// Patience for a spreadsheet program that hangs, not a speed goal.
constexpr auto kSpreadsheetPatience = std::chrono::seconds(300);

// The path of program along PATH, or empty.
std::string FindProgram(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path == nullptr ? "/usr/bin:/bin" : path);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

bool InCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && *ci != '\0';
}

// Boards with what spreadsheets quote (double quotes, a field that starts
// with one, spaces, a tab written \t), escapes and code page 437
// characters; fields that start as a formula, a signed number or a cell
// reference does (= + - @), with and without their own apostrophe in
// front. None with spaces at its ends (a spreadsheet trims them), none
// that reads as a number or a date without a sign in front.
std::string BoardsText() {
  return kHeader +
         "The \"Best\" BBS\tyes\t+1 555 0100\tsay \"hi\" at the prompt\tsysop\n"
         "\"\"\"Quoted\"\" from the start\"\tno\t+44 555 0199\t\"\"\"\"\tkestrel\n"
         "\\e[1;36mNeon\\e[0m\t\t+1 555 0177\ttabs\\there, C:\\\\BBS\tmara of hl\n"
         "\u2554\u2550\u2557 Box \u00C7\u00FC\u00E9\t\u2591\u2592\u2593\t+1 555 0142\t"
         "caf\u00E9 \u00BD price, \u03A3 of all\t\\x01 start\n"
         "=1+2\t-\t+1\t-=Dark Side=-\t@home\n"
         "\"=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\"\t\\x27quoted\t-5\t\\x27=1+2\t\\x27'\n"
         "=SUM(A1:A3)\t\\x27\t-1-1\t@SUM(1)\t+\n";
}

// A board directory whose list is made from BoardsText and exported as
// exported.txt.
class Exported {
 public:
  Exported() {
    dir_.Write("boards.tsv", BoardsText());
    const RunResult made = RunTool(dir_, {"import", "boards.tsv"});
    EXPECT_EQ(made.exit_code, 0) << Describe(made);
    const RunResult exported = RunTool(dir_, {"export"});
    EXPECT_EQ(exported.exit_code, 0) << Describe(exported);
    dir_.Write("exported.txt", exported.out);
  }
  const BoardDir& dir() const { return dir_; }

  // The spreadsheet's saved text imported again gives the very list.
  void ExpectSavedImportsTheSameList(const std::string& saved_name) const {
    ASSERT_TRUE(dir_.Exists(saved_name));
    const std::string saved = dir_.Read(saved_name);
    // The formula's cell kept as text, not its value.
    EXPECT_EQ(saved.find("\n3\t"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("\ny\t"), std::string::npos) << saved;
    const RunResult reimported = RunTool(dir_, {"import", saved_name, "-o", "AGAIN.DAT"});
    ASSERT_EQ(reimported.exit_code, 0) << Describe(reimported) << "\n"
                                       << saved_name << ":\n"
                                       << saved;
    EXPECT_EQ(dir_.Read("AGAIN.DAT"), dir_.Read("BBSLIST.DAT")) << saved_name << ":\n" << saved;
  }

 private:
  BoardDir dir_;
};

// The program, or a skip (a failure in CI) when it is not installed. var
// is the name of the variable it declares, which cannot stand in brackets.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define FIND_OR_SKIP(var, program, package)                                          \
  const std::string var = FindProgram(program);                                      \
  if (var.empty()) {                                                                 \
    if (InCi()) FAIL() << program " not found on PATH (Debian package " package ")"; \
    GTEST_SKIP() << program " not found on PATH (Debian package " package ")";       \
  }
// NOLINTEND(bugprone-macro-parentheses)

TEST(BbsListSpreadsheet, SavedUnchangedBySsconvertImportsTheSameList) {
  FIND_OR_SKIP(ssconvert, "ssconvert", "gnumeric");
  const Exported board;
  // Read as tab-separated text and written as such: tab between fields,
  // quotes only where a field needs them (auto: a quote, a separator, a
  // space), LF line ends, UTF-8, the cells' raw values.
  const std::string export_options =
      "--export-options=separator='\t' eol=unix quoting-mode=auto charset=UTF-8 format=raw";
  ProcessOptions options({ssconvert, "--import-type=Gnumeric_stf:stf_csvtab",
                          "--export-type=Gnumeric_stf:stf_assistant", export_options,
                          "exported.txt", "saved.txt"});
  const std::string& dir = board.dir().path();
  options.Directory(dir).Env("HOME=" + dir).Env("GSETTINGS_BACKEND=memory");
  const RunResult saved = test_support::RunWithoutTerminal(options, kSpreadsheetPatience);
  ASSERT_EQ(saved.exit_code, 0) << Describe(saved);
  board.ExpectSavedImportsTheSameList("saved.txt");
}

TEST(BbsListSpreadsheet, SavedUnchangedByLibreOfficeImportsTheSameList) {
  FIND_OR_SKIP(soffice, "soffice", "libreoffice-calc-nogui");
  const Exported board;
  // Opened as tab-separated UTF-8 text with double quotes around quoted
  // fields, from line 1, every other setting (column types, formulas)
  // left at the default; saved the same way, without quotes around
  // every text cell (the default of the save dialog). A profile of its
  // own in the directory, so that runs at once do not share one.
  const std::string& dir = board.dir().path();
  ProcessOptions options({soffice, "-env:UserInstallation=file://" + dir + "/profile", "--headless",
                          "--norestore", "--infilter=Text - txt - csv (StarCalc):9,34,76,1",
                          "--convert-to", "csv:Text - txt - csv (StarCalc):9,34,76,1,,0,false",
                          "--outdir", dir + "/saved", "exported.txt"});
  options.Directory(dir).Env("HOME=" + dir);
  const RunResult saved = test_support::RunWithoutTerminal(options, kSpreadsheetPatience);
  ASSERT_EQ(saved.exit_code, 0) << Describe(saved);
  board.ExpectSavedImportsTheSameList("saved/exported.csv");
}

}  // namespace
