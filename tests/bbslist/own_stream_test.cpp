// A standard stream that is the list itself, through the shell's
// redirections on real files and links: export and check refuse to write
// into the list they read (exit status 2, the list unchanged), say so when
// the shell's '>' has already emptied it, check refuses to write into
// the board's header or footer, an import whose standard error is the
// list it replaces writes nothing into it, and an import neither writes
// into nor replaces the text it reads. A list whose size
// reads as 0 but which holds bytes (a /proc file through a link) is
// refused, not counted as empty.
#include <gtest/gtest.h>

#include <string>

#include "tests/bbslist/tool_run.h"
#include "tests/support/board_dir.h"

namespace {

using bbslist_test::Describe;
using bbslist_test::RunShell;
using bbslist_test::TenBoardsText;
using bbslistc_test::BoardDir;
using bbslistc_test::Record;
using test_support::RunResult;

const std::string kList =
    Record({"Board one", "yes", "1", "info", "sysop"}) + Record({"Board two", "", "2", "", ""});
const std::string kRefusal =
    "bbslist: BBSLIST.DAT: standard output is the list itself; nothing written\n";

TEST(BbsListOwnStream, OutputOntoTheListIsRefused) {
  struct Case {
    const char* command;  // run in a board holding BBSLIST.DAT, a link of each kind to it
    std::string err;
  };
  const Case cases[] = {
      {"\"$BBSLIST\" export >> BBSLIST.DAT", kRefusal},
      {"\"$BBSLIST\" export >> symlink.dat", kRefusal},
      {"\"$BBSLIST\" export >> hardlink.dat", kRefusal},
      {"\"$BBSLIST\" export symlink.dat >> hardlink.dat",
       "bbslist: symlink.dat: standard output is the list itself; nothing written\n"},
      // Opened for writing without emptying: export would overwrite it.
      {"\"$BBSLIST\" export 1<> BBSLIST.DAT", kRefusal},
      {"\"$BBSLIST\" check >> BBSLIST.DAT", kRefusal},
      // Standard error is the list: nothing can be said without damage.
      {"\"$BBSLIST\" export 2>> BBSLIST.DAT", ""},
      {"\"$BBSLIST\" check 2>> symlink.dat", ""},
  };
  for (const Case& c : cases) {
    BoardDir dir;
    dir.Write("BBSLIST.DAT", kList);
    dir.Symlink("symlink.dat", "BBSLIST.DAT");
    dir.HardLink("hardlink.dat", dir.PathOf("BBSLIST.DAT"));
    const RunResult r = RunShell(dir, c.command);
    EXPECT_EQ(r.exit_code, 2) << c.command << "\n" << Describe(r);
    EXPECT_EQ(r.out, "") << c.command;
    EXPECT_EQ(r.err, c.err) << c.command;
    EXPECT_EQ(dir.Read("BBSLIST.DAT"), kList) << c.command;
  }
}

// The board's header and footer, which check reads as well: its findings
// (here: the header's LF-only line ends) would go into the listing's text.
TEST(BbsListOwnStream, CheckOutputOntoABoardTextIsRefused) {
  const std::string header = "Welcome\nto the boards\n";
  const std::string footer = "The end\r\n";
  struct Case {
    const char* command;
    std::string err;
  };
  const Case cases[] = {
      {"\"$BBSLIST\" check >> HEADER.TXT",
       "bbslist: HEADER.TXT: standard output is this board text, which check reads; nothing "
       "written\n"},
      {"\"$BBSLIST\" check 2>> FOOTER.TXT", ""},
  };
  for (const Case& c : cases) {
    BoardDir dir;
    dir.Write("BBSLIST.DAT", kList);
    dir.Write("HEADER.TXT", header);
    dir.Write("FOOTER.TXT", footer);
    const RunResult r = RunShell(dir, c.command);
    EXPECT_EQ(r.exit_code, 2) << c.command << "\n" << Describe(r);
    EXPECT_EQ(r.out, "") << c.command;
    EXPECT_EQ(r.err, c.err) << c.command;
    EXPECT_EQ(dir.Read("HEADER.TXT"), header) << c.command;
    EXPECT_EQ(dir.Read("FOOTER.TXT"), footer) << c.command;
  }
}

// The shell empties the list before export runs; export cannot save it
// but says what happened, and writes nothing into it.
TEST(BbsListOwnStream, ListEmptiedByTheShellIsSaidSo) {
  for (const char* target : {"BBSLIST.DAT", "symlink.dat"}) {
    BoardDir dir;
    dir.Write("BBSLIST.DAT", kList);
    dir.Symlink("symlink.dat", "BBSLIST.DAT");
    const RunResult r = RunShell(dir, std::string("\"$BBSLIST\" export > ") + target);
    EXPECT_EQ(r.exit_code, 2) << target << "\n" << Describe(r);
    EXPECT_NE(r.err.find("standard output is the list itself; nothing written"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("the list is now empty (0 records)"), std::string::npos) << r.err;
    EXPECT_EQ(dir.Read("BBSLIST.DAT"), "") << target;
  }
  // An empty list appended to loses nothing: only the refusal.
  BoardDir dir;
  dir.Write("BBSLIST.DAT", "");
  const RunResult r = RunShell(dir, "\"$BBSLIST\" export >> BBSLIST.DAT");
  EXPECT_EQ(r.exit_code, 2) << Describe(r);
  EXPECT_EQ(r.err, kRefusal);
  EXPECT_EQ(dir.Read("BBSLIST.DAT"), "");
}

// Import replaces the list by a rename; its messages would go into the
// old list when standard error is that list, so it is refused whatever
// the text holds. Standard output, which import never writes, may be the
// list: the shell's '>' emptied it, and the import makes it anew.
TEST(BbsListOwnStream, ImportWithTheListAsAStream) {
  const std::string broken = "not the header line\n";
  for (const std::string& text : {TenBoardsText(), broken}) {
    BoardDir dir;
    dir.Write("BBSLIST.DAT", kList);
    dir.Write("list.tsv", text);
    const RunResult r = RunShell(dir, "\"$BBSLIST\" import list.tsv 2>> BBSLIST.DAT");
    EXPECT_EQ(r.exit_code, 2) << Describe(r);
    EXPECT_EQ(r.out + r.err, "");
    EXPECT_EQ(dir.Read("BBSLIST.DAT"), kList);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"BBSLIST.DAT", "list.tsv"}));
  }
  BoardDir dir;
  dir.Write("BBSLIST.DAT", kList);
  dir.Write("list.tsv", TenBoardsText());
  const RunResult r = RunShell(dir, "\"$BBSLIST\" import list.tsv > BBSLIST.DAT");
  EXPECT_EQ(r.exit_code, 0) << Describe(r);
  EXPECT_EQ(dir.Read("BBSLIST.DAT").size(), 2430u);
}

// The text an import reads as its standard error: the error lines went
// into the text as it was read and were read back as more bad lines (a
// 345-byte text grew to 6 KB). And the text as the list replaced: the new
// list took the text's place. Both are refused, nothing written anywhere.
TEST(BbsListOwnStream, ImportWithItsTextAsAStreamOrTarget) {
  const std::string broken = TenBoardsText() + "a line of one field\n";
  struct Case {
    const char* command;
    std::string err;
  };
  const std::string kTextIsTheList =
      ": the text is the list it would replace (list.tsv); nothing written. Name another file "
      "with -o\n";
  const Case cases[] = {
      {"\"$BBSLIST\" import list.tsv 2>> list.tsv", ""},
      {"\"$BBSLIST\" import 2>> link.tsv < list.tsv", ""},
      {"\"$BBSLIST\" import list.tsv -o list.tsv", "bbslist: list.tsv" + kTextIsTheList},
      {"\"$BBSLIST\" import link.tsv -o list.tsv", "bbslist: link.tsv" + kTextIsTheList},
      {"\"$BBSLIST\" import -o list.tsv < list.tsv", "bbslist: standard input" + kTextIsTheList},
  };
  for (const std::string& text : {TenBoardsText(), broken}) {
    for (const Case& c : cases) {
      BoardDir dir;
      dir.Write("BBSLIST.DAT", kList);
      dir.Write("list.tsv", text);
      dir.Symlink("link.tsv", "list.tsv");
      const RunResult r = RunShell(dir, c.command);
      EXPECT_EQ(r.exit_code, 2) << c.command << "\n" << Describe(r);
      EXPECT_EQ(r.out, "") << c.command;
      EXPECT_EQ(r.err, c.err) << c.command;
      EXPECT_EQ(dir.Read("list.tsv"), text) << c.command;
      EXPECT_EQ(dir.Read("BBSLIST.DAT"), kList) << c.command;
      EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"BBSLIST.DAT", "link.tsv", "list.tsv"}))
          << c.command;
    }
  }
}

// A /proc file's size reads as 0 whatever it holds, a /sys file's as a
// page whatever it holds: export and check refuse them through a link,
// where they counted the records by the size and then reported damage in
// what they read.
TEST(BbsListOwnStream, KernelFileThroughALinkIsRefused) {
  const std::string kUnstable = ": not a regular file of a stable size (a kernel's file";
  for (const char* file : {"/proc/self/status", "/sys/devices/system/cpu/online"}) {
    for (const char* command : {"check", "export"}) {
      BoardDir dir;
      dir.Symlink("BBSLIST.DAT", file);
      const RunResult r = RunShell(dir, std::string("\"$BBSLIST\" ") + command);
      EXPECT_EQ(r.exit_code, 2) << file << " " << command << "\n" << Describe(r);
      EXPECT_TRUE(r.err.starts_with("bbslist: BBSLIST.DAT: ")) << r.err;
      EXPECT_NE(r.err.find(kUnstable), std::string::npos) << r.err;
      EXPECT_EQ(r.out.find("records"), std::string::npos) << file << " " << command << "\n"
                                                          << r.out;
    }
  }
  BoardDir dir;
  dir.Symlink("BBSLIST.DAT", "/proc/self/status");
  EXPECT_EQ(RunShell(dir, "\"$BBSLIST\" check").err,
            "bbslist: BBSLIST.DAT: its size reads as 0 bytes but it holds some: not a regular "
            "file of a stable size (a kernel's file, as under /proc); copy it to a file first\n");
}

}  // namespace
