// bbslist check on a real board directory: what bbslistc will make of
// HEADER.TXT and FOOTER.TXT, found as bbslistc finds them, with a line for
// each finding saying what to do (exit status 1); a board that bbslistc
// shows as its sysop wrote it passes (exit status 0); the files are
// only read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/bbslist/tool_run.h"
#include "tests/support/board_dir.h"

namespace {

using bbslist_test::Describe;
using bbslist_test::RunTool;
using bbslistc_test::BoardDir;
using bbslistc_test::Record;
using test_support::RunResult;

// One record with a single character in each field: a list with nothing wrong in it, so every
// finding in these tests comes from the text files beside it.
const std::string kList = Record({"b", "p", "n", "i", "a"});
// The count line comes first in the output, before any finding, and a board without findings
// prints this line alone.
const std::string kCounted = "BBSLIST.DAT: 1 record\n";
// The colours make this text depend on ANSI.FLG: with the flag it passes, and without it the same
// bytes give the escape sequence finding. The empty line in it is no finding.
const std::string kGoodText = "\x1B[1;36mWelcome\x1B[0m to the board\r\n\r\nlast line\r\n";

TEST(BbsListBoardCheck, FindingsOfTheBoardFiles) {
  using Files = std::vector<std::pair<std::string, std::string>>;  // name, content
  // Files are written in the order given. Names may be in any case, since the check must find them
  // as bbslistc does.
  struct Case {
    const char* name;
    Files files;  // beside BBSLIST.DAT
    int exit_code;
    std::string out;  // after the count of records
  };
  // The widths sit at the limits. Eighty dashes fill the display and pass; nine tabs reach column
  // 72, and nine stars more make 81, which is reported. The line of 300 characters gives two
  // findings: it is cut at 255, and the 255 kept are still wider than 80. A missing footer counts
  // only beside a header; with neither file there is no finding.
  const Case cases[] = {
      {"a sound board, ANSI",
       {{"HEADER.TXT", kGoodText}, {"FOOTER.TXT", kGoodText}, {"ANSI.FLG", ""}},
       0,
       ""},
      {"a sound board, plain",
       {{"HEADER.TXT", "plain\r\n"}, {"FOOTER.TXT", std::string(80, '-')}},
       0,
       ""},
      {"no board files: a list kept elsewhere", {}, 0, ""},
      {"LF line ends",
       {{"HEADER.TXT", "one\ntwo\nthree\n"}, {"FOOTER.TXT", "ok\r\nlast\n"}},
       1,
       "HEADER.TXT: 3 lines end in LF alone; bbslistc ends a line only at CR and runs them into "
       "one line cut at 255 characters: save it with CR LF line ends (unix2dos HEADER.TXT)\n"
       "FOOTER.TXT: 1 line ends in LF alone; bbslistc ends a line only at CR and runs them into "
       "one line cut at 255 characters: save it with CR LF line ends (unix2dos FOOTER.TXT)\n"},
      {"a line cut at 255 characters",
       {{"HEADER.TXT", "\x1B[1m" + std::string(60, '=') + "\x1B[0m\r\n" + std::string(300, 'x')},
        {"FOOTER.TXT", ""},
        {"ANSI.FLG", ""}},
       1,
       "HEADER.TXT: line 2: 300 characters; bbslistc keeps the first 255: split the line\n"
       "HEADER.TXT: line 2: 255 columns wide on the ANSI listing, more than 80; the display "
       "wraps it: shorten the line\n"},
      {"wide lines on the ANSI and the plain listing",
       {{"HEADER.TXT", "\x1B[1;36m" + std::string(80, '*') + "\x1B[0m\r\n"},
        {"FOOTER.TXT", "\t\t\t\t\t\t\t\t\t" + std::string(9, '*') + "\r\n"},
        {"ANSI.FLG", ""}},
       1,
       "FOOTER.TXT: line 1: 81 columns wide on the ANSI listing, more than 80; the display wraps "
       "it: shorten the line\n"},
      {"escape sequences without ANSI.FLG",
       {{"HEADER.TXT", kGoodText}, {"FOOTER.TXT", "bye\r\n"}},
       1,
       "HEADER.TXT: escape sequences, but no ANSI.FLG; bbslistc writes the plain listing, where "
       "they show as text: create ANSI.FLG (an empty file will do)\n"},
      {"a missing footer beside the header",
       {{"HEADER.TXT", "hi\r\n"}},
       1,
       "FOOTER.TXT: missing; bbslistc stops without it: create it (an empty file will do)\n"},
      {"names of any case, as bbslistc finds them",
       {{"header.txt", "one\ntwo"}, {"Footer.Txt", "\x1B[1mbye"}, {"ansi.flg", ""}},
       1,
       "header.txt: 1 line ends in LF alone; bbslistc ends a line only at CR and runs them into "
       "one line cut at 255 characters: save it with CR LF line ends (unix2dos header.txt)\n"},
  };
  for (const Case& c : cases) {
    BoardDir dir;
    dir.Write("BBSLIST.DAT", kList);
    for (const auto& [name, content] : c.files) dir.Write(name, content);
    // No list is named here, so the tool has to find BBSLIST.DAT in the board directory by itself.
    const RunResult r = RunTool(dir, {"check"});
    EXPECT_EQ(r.exit_code, c.exit_code) << c.name << "\n" << Describe(r);
    EXPECT_EQ(r.out, kCounted + c.out) << c.name;
    EXPECT_EQ(r.err, "") << c.name;
    // Reading each file back under the name it was written with shows that the check changed no
    // text, even one it advises converting.
    for (const auto& [name, content] : c.files) EXPECT_EQ(dir.Read(name), content) << c.name;
  }
}

// The board directory is the one that holds the list given.
TEST(BbsListBoardCheck, TheBoardIsTheListsDirectory) {
  BoardDir dir;
  // A check that looked in the working directory would find this sound header and report a missing
  // footer instead of the LF line end expected below.
  dir.Write("HEADER.TXT", "here\r\n");  // not the board's
  ASSERT_EQ(::mkdir(dir.PathOf("node2").c_str(), 0755), 0);
  dir.Write("node2/BBSLIST.DAT", kList);
  // Only the first LF stands alone; the second belongs to a CR LF, hence a count of 1.
  dir.Write("node2/HEADER.TXT", "one\ntwo\r\n");
  // An empty footer is enough to keep the missing file finding out of the output.
  dir.Write("node2/FOOTER.TXT", "");
  const RunResult r = RunTool(dir, {"check", "node2/BBSLIST.DAT"});
  EXPECT_EQ(r.exit_code, 1) << Describe(r);
  // The findings name the file with the list's directory in front, in the unix2dos command too, so
  // the command works from where the tool was run.
  EXPECT_EQ(r.out,
            "node2/BBSLIST.DAT: 1 record\n"
            "node2/HEADER.TXT: 1 line ends in LF alone; bbslistc ends a line only at CR and runs "
            "them into one line cut at 255 characters: save it with CR LF line ends (unix2dos "
            "node2/HEADER.TXT)\n");
}

// A header bbslistc cannot read is said to be so; a FIFO is not waited
// for (its bytes are bbslistc's to read).
TEST(BbsListBoardCheck, AHeaderThatCannotBeRead) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas below can capture nothing and get the board as
    // their argument. A failed ASSERT inside one leaves only that lambda, not the test.
    void (*make)(const BoardDir&);
    std::string out;
  };
  // Mode 0200 lets the owner write but not read. The FIFO has no writer, so an ordinary blocking
  // open for reading would hang the check; it must pass with no finding.
  const Case cases[] = {
      {"a directory",
       [](const BoardDir& d) { ASSERT_EQ(::mkdir(d.PathOf("HEADER.TXT").c_str(), 0755), 0); },
       "HEADER.TXT: a directory; bbslistc stops without the file: put a text there\n"},
      {"not readable", [](const BoardDir& d) { d.Write("HEADER.TXT", "hi\r\n", 0200); },
       "HEADER.TXT: Permission denied; bbslistc stops without it: make it readable\n"},
      {"a FIFO", [](const BoardDir& d) { d.MakeFifo("HEADER.TXT"); }, ""},
  };
  for (const Case& c : cases) {
    BoardDir dir;
    dir.Write("BBSLIST.DAT", kList);
    dir.Write("FOOTER.TXT", "");
    c.make(dir);
    // Root may read a file whatever its permission bits say, so with root's rights the 0200 header
    // would open and the Permission denied finding would not appear.
    const RunResult r = RunTool(dir, {"check"}, {}, /*unprivileged=*/true);
    // An empty expected output also stands for exit status 0, so a new case needs no status of its
    // own.
    EXPECT_EQ(r.exit_code, c.out.empty() ? 0 : 1) << c.name << "\n" << Describe(r);
    EXPECT_EQ(r.out, kCounted + c.out) << c.name;
  }
}

}  // namespace
