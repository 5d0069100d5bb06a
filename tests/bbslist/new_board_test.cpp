// A new board started with bbslist: in a directory without a list,
// export and check point at bbslist template, whose text imports as a
// list of one example board that exports as that very text, and which
// never goes into the board's list itself.
#include <gtest/gtest.h>

#include <string>

#include "tests/bbslist/tool_run.h"
#include "tests/support/board_dir.h"

namespace {

using bbslist_test::Describe;
using bbslist_test::kHeader;
using bbslist_test::RunShell;
using bbslist_test::RunTool;
using bbslistc_test::BoardDir;
using test_support::RunResult;

const std::string kNoList = "bbslist: BBSLIST.DAT: No such file or directory\n";
const std::string kHint =
    "bbslist: to start a new list: bbslist template > bbslist.tsv, edit it, then\n"
    "bbslist import bbslist.tsv\n";
const std::string kTemplate =
    kHeader +
    "The Example Board\tyes\t'+1 555 0100\t2400-33600 baud, one node; one line per board\t"
    "sysop\n";

TEST(BbsListNewBoard, ExportAndCheckOfNoListPointAtTheTemplate) {
  BoardDir dir;
  for (const char* command : {"export", "check"}) {
    const RunResult r = RunTool(dir, {command});
    EXPECT_EQ(r.exit_code, 2) << command << "\n" << Describe(r);
    EXPECT_EQ(r.err, kNoList + kHint) << command;
    EXPECT_EQ(r.out, "") << command;
  }
  // A list named on the command line is only said to be missing.
  const RunResult named = RunTool(dir, {"export", "OTHER.DAT"});
  EXPECT_EQ(named.exit_code, 2) << Describe(named);
  EXPECT_EQ(named.err, "bbslist: OTHER.DAT: No such file or directory\n");
  EXPECT_TRUE(dir.Entries().empty());
}

TEST(BbsListNewBoard, TheTemplateStartsAList) {
  BoardDir dir;
  const RunResult made =
      RunShell(dir, "\"$BBSLIST\" template > bbslist.tsv && \"$BBSLIST\" import bbslist.tsv");
  ASSERT_EQ(made.exit_code, 0) << Describe(made);
  EXPECT_EQ(dir.Read("bbslist.tsv"), kTemplate);
  EXPECT_EQ(dir.Read("BBSLIST.DAT").size(), board::kRecordSize);
  const RunResult exported = RunTool(dir, {"export"});
  EXPECT_EQ(exported.exit_code, 0) << Describe(exported);
  EXPECT_EQ(exported.out, kTemplate);
  dir.Write("HEADER.TXT", "");
  dir.Write("FOOTER.TXT", "");
  const RunResult checked = RunTool(dir, {"check"});
  EXPECT_EQ(checked.exit_code, 0) << Describe(checked);
  EXPECT_EQ(checked.out, "BBSLIST.DAT: 1 record\n");
}

// The template's text appended to the board's list damaged it (972
// bytes became 1,095, exit 0); it is refused as export's is, through a
// link and a lower-case name too, and the list that '>' emptied is said
// to be so.
TEST(BbsListNewBoard, TemplateIsNotWrittenIntoTheList) {
  const std::string list = bbslistc_test::Record({"Board one", "yes", "1", "info", "sysop"});
  const std::string kRefusal = ": standard output is the list itself; nothing written";
  struct Case {
    const char* list_name;
    const char* command;
    bool emptied;
  };
  const Case cases[] = {
      {"BBSLIST.DAT", "\"$BBSLIST\" template >> BBSLIST.DAT", false},
      {"bbslist.dat", "\"$BBSLIST\" template >> bbslist.dat", false},
      {"BBSLIST.DAT", "\"$BBSLIST\" template >> link.dat", false},
      {"BBSLIST.DAT", "\"$BBSLIST\" template > BBSLIST.DAT", true},
  };
  for (const Case& c : cases) {
    BoardDir dir;
    dir.Write(c.list_name, list);
    dir.Symlink("link.dat", c.list_name);
    const RunResult r = RunShell(dir, c.command);
    EXPECT_EQ(r.exit_code, 2) << c.command << "\n" << Describe(r);
    EXPECT_TRUE(r.err.starts_with(std::string("bbslist: ") + c.list_name + kRefusal)) << r.err;
    EXPECT_EQ(r.err.find("the list is now empty") != std::string::npos, c.emptied) << r.err;
    EXPECT_EQ(dir.Read(c.list_name), c.emptied ? "" : list) << c.command;
  }
}

TEST(BbsListNewBoard, TemplateUsage) {
  BoardDir dir;
  const RunResult help = RunTool(dir, {"template", "--help"});
  EXPECT_EQ(help.exit_code, 0) << Describe(help);
  EXPECT_TRUE(help.out.starts_with("Usage: bbslist template\n")) << help.out;
  const RunResult extra = RunTool(dir, {"template", "BBSLIST.DAT"});
  EXPECT_EQ(extra.exit_code, 2) << Describe(extra);
  EXPECT_EQ(extra.err, "bbslist: template takes no arguments\nTry 'bbslist template --help'.\n");
  EXPECT_EQ(extra.out, "");
  const RunResult full = RunShell(dir, "\"$BBSLIST\" template > /dev/full");
  EXPECT_EQ(full.exit_code, 2) << Describe(full);
}

}  // namespace
