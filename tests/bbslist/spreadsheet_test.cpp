// A list exported, opened in a real spreadsheet program and saved again
// as tab-separated text unchanged, imports as the very same list. The
// program is gnumeric's ssconvert (Debian package gnumeric), which runs
// without a display; without it the test is skipped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "tests/bbslist/tool_run.h"
#include "tests/bbslistc/board_dir.h"

namespace {

using bbslist_test::Describe;
using bbslist_test::kHeader;
using bbslist_test::RunTool;
using bbslistc_test::BoardDir;
using test_support::ProcessOptions;
using test_support::RunResult;

constexpr auto kSpreadsheetPatience = std::chrono::seconds(120);

// The path of ssconvert along PATH, or empty.
std::string FindSsconvert() {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path == nullptr ? "/usr/bin:/bin" : path);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const std::string candidate = (dir.empty() ? "." : dir) + "/ssconvert";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// Boards with what spreadsheets quote (double quotes, a field that starts
// with one, spaces, a tab written \t), escapes and code page 437
// characters; no field a spreadsheet would read as a number, a date or a
// formula, and none with spaces at its ends, which a spreadsheet trims.
std::string BoardsText() {
  return kHeader +
         "The \"Best\" BBS\tyes\t+1 555 0100\tsay \"hi\" at the prompt\tsysop\n"
         "\"\"\"Quoted\"\" from the start\"\tno\t+44 555 0199\t\"\"\"\"\tkestrel\n"
         "\\e[1;36mNeon\\e[0m\t\t+1 555 0177\ttabs\\there, C:\\\\BBS\tmara of hl\n"
         "\u2554\u2550\u2557 Box \u00C7\u00FC\u00E9\t\u2591\u2592\u2593\t+1 555 0142\t"
         "caf\u00E9 \u00BD price, \u03A3 of all\t\\x01 start\n";
}

TEST(BbsListSpreadsheet, SavedUnchangedBySsconvertImportsTheSameList) {
  const std::string ssconvert = FindSsconvert();
  if (ssconvert.empty()) {
    GTEST_SKIP() << "ssconvert not found on PATH (Debian package gnumeric)";
  }
  BoardDir dir;
  dir.Write("boards.tsv", BoardsText());
  const RunResult made = RunTool(dir, {"import", "boards.tsv"});
  ASSERT_EQ(made.exit_code, 0) << Describe(made);
  const RunResult exported = RunTool(dir, {"export"});
  ASSERT_EQ(exported.exit_code, 0) << Describe(exported);
  dir.Write("exported.tsv", exported.out);

  // Read as CSV/TSV (the separator found by the importer) and written
  // as text: tab between fields, quotes only where a field needs them
  // (auto: a quote, a separator, a space), LF line ends, UTF-8, the
  // cells' raw values.
  ProcessOptions options({ssconvert, "--import-type=Gnumeric_stf:stf_csvtab",
                          "--export-type=Gnumeric_stf:stf_assistant",
                          "--export-options=separator='\t' eol=unix quoting-mode=auto "
                          "charset=UTF-8 format=raw",
                          "exported.tsv", "saved.txt"});
  options.Directory(dir.path()).Env("HOME=" + dir.path()).Env("GSETTINGS_BACKEND=memory");
  const RunResult saved = test_support::RunWithoutTerminal(options, kSpreadsheetPatience);
  ASSERT_EQ(saved.exit_code, 0) << Describe(saved);
  ASSERT_TRUE(dir.Exists("saved.txt")) << Describe(saved);

  const RunResult reimported = RunTool(dir, {"import", "saved.txt", "-o", "AGAIN.DAT"});
  ASSERT_EQ(reimported.exit_code, 0) << Describe(reimported) << "\nsaved.txt:\n"
                                     << dir.Read("saved.txt");
  EXPECT_EQ(dir.Read("AGAIN.DAT"), dir.Read("BBSLIST.DAT")) << "saved.txt:\n"
                                                            << dir.Read("saved.txt");
}

}  // namespace
