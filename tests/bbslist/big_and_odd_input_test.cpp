// Big, wrong and odd inputs on real files and pipes: at most 100 error
// lines and a count, memory that stays flat under an address-space limit,
// lists that are no regular file, write failures of standard output, texts
// that are no UTF-8 text with LF line ends said in one line, and the names
// given to -o.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/bbslist/tool_run.h"
#include "tests/support/board_dir.h"

namespace {

using bbslist_test::Describe;
using bbslist_test::kHeader;
using bbslist_test::RunShell;
using bbslist_test::RunTool;
using bbslist_test::TenBoardsText;
using bbslistc_test::BoardDir;
using bbslistc_test::Record;
using test_support::RunResult;

// Runs the program in scratch directories and compares its exit code, both outputs and the files
// left behind. Import, export and check get too much input, the wrong kind of file or awkward
// names, through RunTool for plain arguments and RunShell where pipes, limits or redirection are
// needed. Exit code 1 goes with faulty text or a damaged list, 2 with arguments or files the
// program cannot work with. This one-record list is what a refused import has to leave byte for
// byte.
const std::string kOld = Record({"the old list", "", "", "", ""});

std::size_t LinesOf(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer by a macro, Clang by __has_feature. The feature test needs an #if
// of its own, because a preprocessor without __has_feature could not parse the call even after a
// defined() check on the same line.
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

TEST(BbsListBigInput, AtMostAHundredErrorLinesThenACount) {
  BoardDir dir;
  dir.Write("BBSLIST.DAT", kOld);
  std::string text = kHeader;
  for (int i = 0; i < 250; ++i) text += "short\n";
  dir.Write("list.tsv", text);
  const RunResult r = RunTool(dir, {"import", "list.tsv"});
  EXPECT_EQ(r.exit_code, 1) << Describe(r);
  EXPECT_EQ(LinesOf(r.err), 101u) << r.err;
  // Takes the first line with its line feed. Without one, npos + 1 wraps to 0 and the empty string
  // fails the comparison.
  EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1),
            "list.tsv:2: 1 field, 5 expected (separated by tabs)\n");
  EXPECT_NE(r.err.find("list.tsv:101: 1 field"), std::string::npos);
  EXPECT_EQ(r.err.find("list.tsv:102:"), std::string::npos);
  EXPECT_TRUE(
      r.err.ends_with("bbslist: 250 errors, the first 100 shown; BBSLIST.DAT not written\n"))
      << r.err;
  EXPECT_EQ(dir.Read("BBSLIST.DAT"), kOld);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"BBSLIST.DAT", "list.tsv"}));
}

// Export's findings on standard error are limited the same way; check
// lists them all on standard output.
TEST(BbsListBigInput, ExportShowsAHundredFindingsThenACount) {
  // Length bytes in field order: 200 is the fourth, Info, which has room for 75. The zeros are
  // valid empty fields, so each record yields one finding.
  const unsigned char damaged[5] = {0, 0, 0, 200, 0};
  std::string list;
  for (int i = 0; i < 150; ++i) list += bbslistc_test::RecordWithLengths(damaged, 'z');
  BoardDir dir;
  dir.Write("BBSLIST.DAT", list);
  const RunResult exported = RunTool(dir, {"export"});
  EXPECT_EQ(exported.exit_code, 1) << Describe(exported);
  EXPECT_EQ(LinesOf(exported.out), 151u);
  // 100 findings, the count and the closing remark on damage. The 151 lines on standard output are
  // the header and 150 records: damaged records are still exported.
  EXPECT_EQ(LinesOf(exported.err), 102u) << exported.err;
  EXPECT_NE(exported.err.find("BBSLIST.DAT: record 100: Info: length byte 200"), std::string::npos);
  EXPECT_EQ(exported.err.find("BBSLIST.DAT: record 101:"), std::string::npos);
  EXPECT_TRUE(exported.err.ends_with(
      "bbslist: BBSLIST.DAT: 150 findings, the first 100 shown (bbslist check lists them all)\n"
      "bbslist: BBSLIST.DAT: damaged; the text holds what the list compiler would show\n"))
      << exported.err;
  const RunResult checked = RunTool(dir, {"check"});
  EXPECT_EQ(checked.exit_code, 1) << Describe(checked);
  EXPECT_EQ(LinesOf(checked.out), 151u);
}

TEST(BbsListBigInput, OverlongLineIsOneError) {
  BoardDir dir;
  // 200000 x plus 8 bytes of tabs and letters give the 200008 in the message; the line feed is not
  // counted. The next line has four tabs, hence five valid fields, so a total of 1 error shows
  // that reading picks up again right after the long line.
  dir.Write("list.tsv", kHeader + std::string(200000, 'x') + "\tp\tn\ti\ta\nok\t\t\t\t\n");
  const RunResult r = RunTool(dir, {"import", "list.tsv"});
  EXPECT_EQ(r.exit_code, 1) << Describe(r);
  EXPECT_EQ(r.err,
            "list.tsv:2: a line of 200008 bytes, longer than any record line can be\n"
            "bbslist: 1 error; BBSLIST.DAT not written\n");
}

// Under an address-space limit far below what the whole input would take,
// big texts and lists go through: import, export and check read in blocks.
TEST(BbsListBigInput, MemoryStaysFlatUnderAnAddressSpaceLimit) {
  if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer reserves more than the limit allows";
  BoardDir dir;
  // ulimit -v counts in KiB. The limit holds for the shell that sets it and the programs it
  // starts, so each RunShell command here repeats it.
  const std::string limit = "ulimit -v 65536; ";  // 64 MiB
  // 300,000 records: 73 MB of list.
  const RunResult valid = RunShell(
      dir, limit +
               "{ printf 'BoardName\\tPlusO\\tNumber\\tInfo\\tAddedBy\\n'; yes 'b\tp\tn\ti\ta' "
               "| head -n 300000; } | \"$BBSLIST\" import -o BIG.DAT");
  EXPECT_EQ(valid.exit_code, 0) << Describe(valid);
  struct stat st {};
  ASSERT_EQ(::stat(dir.PathOf("BIG.DAT").c_str(), &st), 0);
  // 72,900,000 bytes, more than the 67,108,864 the process may map, so the list cannot have been
  // held whole in memory.
  EXPECT_EQ(st.st_size, 300000 * 243);
  const RunResult checked = RunShell(dir, limit + "\"$BBSLIST\" check BIG.DAT");
  EXPECT_EQ(checked.exit_code, 0) << Describe(checked);
  EXPECT_EQ(checked.out, "BIG.DAT: 300000 records\n");
  const RunResult exported = RunShell(
      dir, limit + "\"$BBSLIST\" export BIG.DAT > big.tsv && tail -n 1 big.tsv && rm big.tsv");
  EXPECT_EQ(exported.exit_code, 0) << Describe(exported);
  // tail shows that the last record came through whole, and && keeps later commands from hiding a
  // failed export. rm clears the text away before the directory is listed at the end.
  EXPECT_EQ(exported.out, "b\tp\tn\ti\ta\n");
  // Three million blank lines: three million errors, a hundred shown.
  const RunResult invalid = RunShell(
      dir, limit +
               "{ printf 'BoardName\\tPlusO\\tNumber\\tInfo\\tAddedBy\\n'; yes '' | head -n "
               "3000000; } | \"$BBSLIST\" import -o BIG.DAT");
  EXPECT_EQ(invalid.exit_code, 1) << Describe(invalid);
  EXPECT_EQ(LinesOf(invalid.err), 101u);
  EXPECT_TRUE(
      invalid.err.ends_with("bbslist: 3000000 errors, the first 100 shown; BIG.DAT not written\n"))
      << invalid.err.substr(invalid.err.size() - std::min<std::size_t>(invalid.err.size(), 200));
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"BIG.DAT"});
}

// A device or FIFO is no list: a clear error at once, never a wait or an
// endless read.
TEST(BbsListOddInput, ListThatIsNoRegularFile) {
  const std::string reason = ": not a regular file (a list is a file of 243-byte records)\n";
  for (const std::string command : {"check", "export"}) {
    // /dev/zero never ends, /dev/null reads as empty and could pass for a list without records,
    // and a FIFO makes its reader wait for a writer.
    for (const std::string list : {"/dev/zero", "/dev/null", "FIFO"}) {
      BoardDir dir;
      const std::string path = list == "FIFO" ? dir.PathOf("BBSLIST.DAT") : list;
      if (list == "FIFO") {
        // Nothing opens the writing end, so a plain blocking open for reading would hang the test
        // here.
        ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
      }
      const RunResult r = list == "FIFO" ? RunTool(dir, {command}) : RunTool(dir, {command, list});
      const std::string shown = list == "FIFO" ? "BBSLIST.DAT" : list;
      EXPECT_EQ(r.exit_code, 2) << command << " " << list << "\n" << Describe(r);
      EXPECT_EQ(r.err, "bbslist: " + shown + reason) << command << " " << list;
      EXPECT_EQ(r.out, "") << command << " " << list;
    }
  }
}

TEST(BbsListOddInput, WriteFailureOfStandardOutputIsTrouble) {
  const std::vector<std::string> commands = {
      "--help", "check", "export", "check --help", "export --help", "import --help", "--version"};
  for (const std::string& command : commands) {
    BoardDir dir;
    dir.Write("BBSLIST.DAT", kOld);
    const RunResult r = RunShell(dir, "exec \"$BBSLIST\" " + command + " > /dev/full");
    EXPECT_EQ(r.exit_code, 2) << command << "\n" << Describe(r);
    EXPECT_EQ(r.err, "bbslist: standard output: No space left on device\n") << command;
  }
}

// A text that is plainly no UTF-8 text with LF line ends is said so in
// one line, not in hundreds of misleading ones.
TEST(BbsListOddInput, TextOfAnotherKindIsNamedInOneLine) {
  std::string utf16le = "\xFF\xFE";
  std::string bare_utf16;
  for (char c : TenBoardsText()) {
    // Braces make a string of these two characters; parentheses would mean c copies of NUL.
    utf16le += std::string{c, '\0'};
    bare_utf16 += std::string{c, '\0'};
  }
  std::string utf16be = "\xFE\xFF";
  for (char c : TenBoardsText()) utf16be += std::string{'\0', c};
  std::string cr_only = TenBoardsText();
  std::replace(cr_only.begin(), cr_only.end(), '\n', '\r');
  struct Case {
    const char* name;
    std::string text;
    std::string err;
  };
  // Every second byte of the unmarked text is NUL, hence 366 of 732. The marked texts are full of
  // NULs too, yet their message names the mark, so the mark takes precedence.
  const Case cases[] = {
      {"UTF-16 LE", utf16le,
       "bbslist: list.tsv: a UTF-16 text (it starts with the byte-order mark FF FE); save it as "
       "UTF-8, or convert it: iconv -f UTF-16 -t UTF-8; BBSLIST.DAT not written\n"},
      {"UTF-16 BE", utf16be,
       "bbslist: list.tsv: a UTF-16 text (it starts with the byte-order mark FE FF); save it as "
       "UTF-8, or convert it: iconv -f UTF-16 -t UTF-8; BBSLIST.DAT not written\n"},
      {"UTF-16 without a mark", bare_utf16,
       "bbslist: list.tsv: not a UTF-8 text: 366 of its first 732 bytes are NUL (UTF-16 without "
       "a byte-order mark, or no text at all); BBSLIST.DAT not written\n"},
      {"CR line ends", cr_only,
       "bbslist: list.tsv: its lines end with CR alone (old Mac line ends); give them LF line "
       "ends, for example: tr '\\r' '\\n'; BBSLIST.DAT not written\n"},
  };
  for (const Case& c : cases) {
    BoardDir dir;
    dir.Write("BBSLIST.DAT", kOld);
    dir.Write("list.tsv", c.text);
    const RunResult r = RunTool(dir, {"import", "list.tsv"});
    EXPECT_EQ(r.exit_code, 1) << c.name << "\n" << Describe(r);
    EXPECT_EQ(r.err, c.err) << c.name;
    EXPECT_EQ(dir.Read("BBSLIST.DAT"), kOld) << c.name;
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"BBSLIST.DAT", "list.tsv"})) << c.name;
  }
}

// Control bytes after a backslash reach the terminal only as names.
TEST(BbsListOddInput, ErrorLinesHoldNoControlBytes) {
  BoardDir dir;
  // Three backslashes, each followed by a control character: ESC, BEL (\a in C++) and U+009B,
  // which is C2 9B in UTF-8. Echoed as it stands, ESC [2J would clear the terminal.
  dir.Write("list.tsv", kHeader + "a\\\x1B[2Jb\\\a\\\u009B\tp\tn\ti\ta\n");
  const RunResult r = RunTool(dir, {"import", "list.tsv"});
  EXPECT_EQ(r.exit_code, 1) << Describe(r);
  for (char c : r.err) {
    // char may be signed, which would make bytes from 0x80 up negative; the cast gives 0 to 255
    // for the range test and the printed number.
    const auto b = static_cast<unsigned char>(c);
    EXPECT_TRUE(c == '\n' || (b >= 0x20 && b < 0x7F)) << "byte " << int{b} << " in\n" << r.err;
  }
  EXPECT_NE(r.err.find("control character U+001B"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("control character U+0007"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("control character U+009B"), std::string::npos) << r.err;
}

// -o names: empty, longer than a file name may be, and long names whose
// temporary file would be too long with the added dots and letters.
TEST(BbsListOddInput, OutputNames) {
  const std::string too_long(300, 'L');
  const std::string longest(255, 'N');
  struct Case {
    const char* name;
    std::string output;
    int exit_code;
    std::string err;
  };
  const Case cases[] = {
      {"empty", "", 2,
       "bbslist: -o needs a file name, not an empty one\nTry 'bbslist import --help'.\n"},
      {"longer than a file name", too_long, 2,
       "bbslist: " + too_long + ": a file name of 300 bytes; the file system takes at most 255\n"},
      {"the longest file name", longest, 0, ""},
  };
  for (const Case& c : cases) {
    BoardDir dir;
    dir.Write("list.tsv", TenBoardsText());
    const RunResult r = RunTool(dir, {"import", "list.tsv", "-o", c.output});
    EXPECT_EQ(r.exit_code, c.exit_code) << c.name << "\n" << Describe(r);
    EXPECT_EQ(r.err, c.err) << c.name;
    std::vector<std::string> expected = {"list.tsv"};
    // The new list sorts before list.tsv because capital N precedes small l in ASCII. A refused
    // name must add no entry.
    if (c.exit_code == 0) expected.insert(expected.begin(), c.output);
    EXPECT_EQ(dir.Entries(), expected) << c.name;
  }
}

}  // namespace
