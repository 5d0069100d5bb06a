// Whole runs of the built bbslistc in temporary board directories, without
// a terminal: the listing it writes byte for byte, the error lines with the
// files they leave behind, exit codes and the fatal error reports.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/board_dir.h"

namespace {

using bbslistc_test::BoardDir;
using bbslistc_test::ConsoleText;
using bbslistc_test::Fields;
using bbslistc_test::Golden;
using bbslistc_test::kBanner;
using bbslistc_test::kBbsListError;
using bbslistc_test::kFooterError;
using bbslistc_test::kHeaderError;
using bbslistc_test::Record;
using bbslistc_test::RunCompiler;

std::string PlainCredit() { return Golden("no_records_plain.ans"); }

std::vector<Fields> GoldenRecords() {
  return {{"The Amber Rose", "yes", "+1 555 0100", "14400 baud, 2 nodes", "sysop"},
          {std::string(40, 'A'), std::string(36, 'B'), std::string(51, 'C'), std::string(75, 'D'),
           std::string(36, 'E')},
          {"Esc\x1B[5mBlink", std::string("\x00\t\x7F", 3), "", "\xB0\xB1\xB2 box \xC4\xCD", "x"}};
}

TEST(Run, ByteExactListings) {
  struct Case {
    const char* golden;
    bool ansi;
    std::vector<Fields> records;
    std::string header, footer;
  };
  const Case cases[] = {
      {"no_records_plain.ans", false, {}, "", ""},
      {"no_records_ansi.ans", true, {}, "", ""},
      {"one_empty_record_plain.ans", false, {Fields{}}, "", ""},
      {"one_empty_record_ansi.ans", true, {Fields{}}, "", ""},
      {"three_records_plain.ans", false, GoldenRecords(), "== Boards ==\r\n\r\n", "-- end --"},
      {"three_records_ansi.ans", true, GoldenRecords(), "== Boards ==\r\n\r\n", "-- end --"},
  };
  for (const Case& c : cases) {
    BoardDir dir;
    std::string list;
    for (const Fields& f : c.records) list += Record(f);
    dir.WriteInputs(list, c.ansi);
    dir.Write("HEADER.TXT", c.header);
    dir.Write("FOOTER.TXT", c.footer);
    // Whatever the listing held before is gone.
    dir.Write("HS-BBSL.ANS", std::string(5000, 'o'));
    const auto result = RunCompiler(dir);
    EXPECT_EQ(result.exit_code, 0) << c.golden;
    EXPECT_EQ(ConsoleText(result.out), kBanner) << c.golden;
    EXPECT_EQ(dir.Read("HS-BBSL.ANS"), Golden(c.golden)) << c.golden;
  }
}

// A listing of many output blocks and a list of many read blocks, byte for
// byte against the listing written out line by line; the old listing, larger
// still, is gone.
TEST(Run, LongListing) {
  const std::vector<std::string> records = bbslistc_test::VariedRecords(3000);
  std::string list;
  for (const std::string& r : records) list += r;
  for (bool ansi : {false, true}) {
    BoardDir dir;
    dir.WriteInputs(list, ansi);
    dir.Write("HEADER.TXT", "== Boards ==\r\n\r\n");
    dir.Write("FOOTER.TXT", "-- end --");
    dir.Write("HS-BBSL.ANS", std::string(4 << 20, 'o'));
    const auto result = RunCompiler(dir);
    EXPECT_EQ(result.exit_code, 0) << result.out;
    const std::string expected =
        bbslistc_test::ReferenceListing(ansi, records, {"== Boards ==", ""}, {"-- end --"});
    const std::string listing = dir.Read("HS-BBSL.ANS");
    ASSERT_EQ(listing.size(), expected.size()) << (ansi ? "ANSI" : "plain");
    const auto diff = std::mismatch(listing.begin(), listing.end(), expected.begin());
    EXPECT_EQ(diff.first, listing.end())
        << (ansi ? "ANSI" : "plain") << ": first difference at byte "
        << (diff.first - listing.begin());
  }
}

// The header and footer are copied by the text line rules.
TEST(Run, HeaderAndFooterLines) {
  const std::string s300 = std::string(255, 'h') + std::string(45, 'x');
  struct Case {
    const char* name;
    std::string header;
    std::string expected_lines;  // the listing before the credit
  };
  const Case cases[] = {
      {"empty", "", ""},
      {"starts with Ctrl-Z",
       "\x1A"
       "text\r\n",
       ""},
      {"300 characters", s300 + "\r\n", s300.substr(0, 255) + "\r\n"},
      {"255 characters", std::string(255, 'k') + "\r\n", std::string(255, 'k') + "\r\n"},
      {"LF-only line ends", "a\nb\nc\n", "a\nb\nc\n\r\n"},
      {"CR CR LF", "a\r\r\nb\r\n", "a\r\n\r\nb\r\n"},
      {"lone CR", "a\rb", "a\r\nb\r\n"},
      {"Ctrl-Z mid-line",
       "before\x1A"
       "after\r\nmore\r\n",
       "before\r\n"},
      {"no final line end", "one\r\ntwo", "one\r\ntwo\r\n"},
  };
  for (const Case& c : cases) {
    for (bool footer : {false, true}) {
      BoardDir dir;
      dir.WriteInputs("", false);
      dir.Write(footer ? "FOOTER.TXT" : "HEADER.TXT", c.header);
      const auto result = RunCompiler(dir);
      EXPECT_EQ(result.exit_code, 0) << c.name;
      EXPECT_EQ(dir.Read("HS-BBSL.ANS"), c.expected_lines + PlainCredit())
          << c.name << (footer ? " (footer)" : " (header)");
    }
  }
}

// Each missing input: its error line, then the banner; exit code the
// open's error number; the files it leaves behind.
TEST(Run, ErrorLinesAndTraces) {
  struct Case {
    const char* name;
    std::vector<std::string> present;  // files written with a little content
    std::vector<std::string> directories;
    std::string console;
    int exit_code;
    std::vector<std::string> entries_after;
  };
  const Case cases[] = {
      {"nothing at all", {}, {}, kBbsListError, 2, {}},
      {"only the record file missing",
       {"HEADER.TXT", "FOOTER.TXT", "ANSI.FLG"},
       {},
       kBbsListError,
       2,
       {"ANSI.FLG", "FOOTER.TXT", "HEADER.TXT"}},
      {"header and footer missing",
       {"BBSLIST.DAT"},
       {},
       kHeaderError,
       2,
       {"BBSLIST.DAT", "HS-BBSL.ANS"}},
      {"footer missing",
       {"BBSLIST.DAT", "HEADER.TXT"},
       {},
       kFooterError,
       2,
       {"BBSLIST.DAT", "HEADER.TXT", "HS-BBSL.ANS"}},
      {"directory named BBSLIST.DAT",
       {"HEADER.TXT", "FOOTER.TXT"},
       {"BBSLIST.DAT"},
       kBbsListError,
       5,
       {"BBSLIST.DAT", "FOOTER.TXT", "HEADER.TXT"}},
      {"directory named HEADER.TXT",
       {"BBSLIST.DAT", "FOOTER.TXT"},
       {"HEADER.TXT"},
       kHeaderError,
       5,
       {"BBSLIST.DAT", "FOOTER.TXT", "HEADER.TXT", "HS-BBSL.ANS"}},
      {"directory named FOOTER.TXT",
       {"BBSLIST.DAT", "HEADER.TXT"},
       {"FOOTER.TXT"},
       kFooterError,
       5,
       {"BBSLIST.DAT", "FOOTER.TXT", "HEADER.TXT", "HS-BBSL.ANS"}},
  };
  for (const Case& c : cases) {
    BoardDir dir;
    for (const auto& name : c.present) dir.Write(name, name == "BBSLIST.DAT" ? "" : "text\r\n");
    for (const auto& name : c.directories) dir.MakeDirectory(name);
    const auto result = RunCompiler(dir);
    EXPECT_EQ(ConsoleText(result.out), c.console + kBanner) << c.name;
    EXPECT_EQ(result.exit_code, c.exit_code) << c.name;
    EXPECT_EQ(dir.Entries(), c.entries_after) << c.name;
    // A listing created by the checks is empty.
    if (dir.Exists("HS-BBSL.ANS")) {
      EXPECT_EQ(dir.Read("HS-BBSL.ANS"), "") << c.name;
    }
  }
}

// The record file's end is found by its size, which only a regular file
// has: a FIFO or a device named BBSLIST.DAT counts as not opened, like a
// directory, and nothing is created.
TEST(Run, RecordFileThatIsNoRegularFile) {
  struct Case {
    const char* name;
    const char* device;  // BBSLIST.DAT a symbolic link to it; nullptr: a FIFO
  };
  const Case cases[] = {
      {"FIFO", nullptr},
      {"character device /dev/null", "/dev/null"},
      {"character device /dev/zero", "/dev/zero"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    struct stat st {};
    if (c.device != nullptr && ::stat(c.device, &st) != 0) continue;
    BoardDir dir;
    dir.Write("HEADER.TXT", "head\r\n");
    dir.Write("FOOTER.TXT", "foot\r\n");
    if (c.device == nullptr) {
      dir.MakeFifo("BBSLIST.DAT");
    } else {
      dir.Symlink("BBSLIST.DAT", c.device);
    }
    const auto result = RunCompiler(dir);
    EXPECT_EQ(ConsoleText(result.out), kBbsListError + kBanner);
    EXPECT_EQ(result.exit_code, 5);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"BBSLIST.DAT", "FOOTER.TXT", "HEADER.TXT"}));
  }
}

TEST(Run, ListingUnchangedAfterHeaderOrFooterError) {
  for (const char* missing : {"HEADER.TXT", "FOOTER.TXT"}) {
    BoardDir dir;
    dir.WriteInputs(Record({"b", "", "", "", ""}), true);
    dir.Write("HS-BBSL.ANS", "the old listing\r\n");
    ::unlink(dir.PathOf(missing).c_str());
    const auto result = RunCompiler(dir);
    EXPECT_EQ(result.exit_code, 2) << missing;
    EXPECT_EQ(dir.Read("HS-BBSL.ANS"), "the old listing\r\n") << missing;
  }
}

TEST(Run, AnsiFlagDecidesTheForm) {
  struct Case {
    const char* name;
    bool make_file;
    bool make_directory;
    bool ansi;
  };
  const Case cases[] = {
      {"no ANSI.FLG", false, false, false},
      {"empty ANSI.FLG", true, false, true},
      {"directory named ANSI.FLG", false, true, false},
  };
  for (const Case& c : cases) {
    BoardDir dir;
    dir.WriteInputs("", false);
    if (c.make_file) dir.Write("ANSI.FLG", "");
    if (c.make_directory) dir.MakeDirectory("ANSI.FLG");
    const auto result = RunCompiler(dir);
    EXPECT_EQ(result.exit_code, 0) << c.name;
    EXPECT_EQ(dir.Read("HS-BBSL.ANS"),
              Golden(c.ansi ? "no_records_ansi.ans" : "no_records_plain.ans"))
        << c.name;
  }
}

// Files copied from DOS are often lower-case: they are found; a listing
// that does not exist yet is created under its upper-case name, one that
// exists under another case is written in place.
TEST(Run, LowerCaseNamesFound) {
  {
    BoardDir dir;
    dir.Write("bbslist.dat", Record({"lower", "", "", "", ""}));
    dir.Write("header.txt", "");
    dir.Write("Footer.Txt", "");
    dir.Write("ansi.flg", "");
    const auto result = RunCompiler(dir);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"Footer.Txt", "HS-BBSL.ANS", "ansi.flg",
                                                       "bbslist.dat", "header.txt"}));
    EXPECT_EQ(dir.Read("HS-BBSL.ANS").size(), 803u + 5u);  // ANSI, one name of 5 characters
  }
  {
    BoardDir dir;
    dir.WriteInputs("", false);
    dir.Write("hs-bbsl.ans", "old");
    EXPECT_EQ(RunCompiler(dir).exit_code, 0);
    EXPECT_FALSE(dir.Exists("HS-BBSL.ANS"));
    EXPECT_EQ(dir.Read("hs-bbsl.ans"), PlainCredit());
  }
  {
    // The exact name wins over another case.
    BoardDir dir;
    dir.WriteInputs(Record({"upper", "", "", "", ""}), false);
    dir.Write("bbslist.dat", Record({"lower", "", "", "", ""}));
    EXPECT_EQ(RunCompiler(dir).exit_code, 0);
    EXPECT_EQ(dir.Read("HS-BBSL.ANS").substr(0, 17), "board name: upper");
  }
}

TEST(Run, DamagedLengthBytesCutAtTheRoom) {
  BoardDir dir;
  const unsigned char lengths[5] = {255, 37, 200, 76, 255};
  dir.WriteInputs(bbslistc_test::RecordWithLengths(lengths, 'z'), false);
  ASSERT_EQ(RunCompiler(dir).exit_code, 0);
  const std::string listing = dir.Read("HS-BBSL.ANS");
  const std::string expected_block = "board name: " + std::string(40, 'z') + "\r\n+o " +
                                     std::string(36, 'z') + "\r\nnumber: " + std::string(51, 'z') +
                                     "\r\ninfo: " + std::string(75, 'z') +
                                     "\r\nadded by: " + std::string(36, 'z') + "\r\n";
  EXPECT_EQ(listing.substr(0, expected_block.size()), expected_block);
  EXPECT_EQ(listing.size(), 291u + 40 + 36 + 51 + 75 + 36);
}

// A short last record: the report, exit code 100, and the listing as far
// as it got (header and whole records; no footer, no credit); no banner.
TEST(Run, ShortRecordIsFatal) {
  for (std::size_t remainder : {std::size_t{1}, std::size_t{242}}) {
    BoardDir dir;
    const std::string rec = Record({"whole", "", "", "", ""});
    dir.WriteInputs(rec + rec + rec.substr(0, remainder), false);
    dir.Write("HEADER.TXT", "head\r\n");
    dir.Write("FOOTER.TXT", "foot\r\n");
    const auto result = RunCompiler(dir);
    EXPECT_EQ(result.exit_code, 100);
    EXPECT_EQ(ConsoleText(result.out), "Runtime error 100 at 0001:0003.\n");
    const std::string block_and_separator =
        Golden("one_empty_record_plain.ans").substr(0, 291 - 84).insert(12, "whole");
    EXPECT_EQ(dir.Read("HS-BBSL.ANS"), "head\r\n" + block_and_separator + block_and_separator);
  }
}

// The listing is written in place: a symbolic link named HS-BBSL.ANS stays
// and the run writes through it to its target, which is created when it
// does not exist yet (a sysop publishes the listing this way).
TEST(Run, ListingWrittenThroughASymbolicLink) {
  for (bool target_exists : {true, false}) {
    SCOPED_TRACE(target_exists ? "existing target" : "dangling link");
    BoardDir dir;
    const BoardDir published;
    dir.WriteInputs("", false);
    if (target_exists) published.Write("BBSLIST.ANS", std::string(5000, 'o'));
    dir.Symlink("HS-BBSL.ANS", published.PathOf("BBSLIST.ANS"));
    const auto result = RunCompiler(dir);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(ConsoleText(result.out), kBanner);
    EXPECT_EQ(published.Read("BBSLIST.ANS"), PlainCredit());
    struct stat st {};
    ASSERT_EQ(::lstat(dir.PathOf("HS-BBSL.ANS").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
  }
}

// A listing on a device that is full: the write's report, exit code 101.
TEST(Run, FullDeviceIsFatal) {
  struct stat st {};
  if (::stat("/dev/full", &st) != 0) GTEST_SKIP() << "no /dev/full here";
  for (bool ansi : {false, true}) {
    BoardDir dir;
    dir.WriteInputs(Record({"b", "", "", "", ""}), ansi);
    dir.Symlink("HS-BBSL.ANS", "/dev/full");
    const auto result = RunCompiler(dir);
    EXPECT_EQ(result.exit_code, 101);
    EXPECT_EQ(ConsoleText(result.out), "Runtime error 101 at 0002:0004.\n");
  }
}

// The permission bits stand for the read-only attribute for every user:
// the same table runs as the unprivileged user and as root, who passes
// every access check the bits would otherwise decide.
struct PermissionCase {
  const char* name;
  const char* file;  // given the mode below; the other inputs are writable
  mode_t mode;
  bool through_link;  // file is a symbolic link to a file of that mode
  std::string console;
  int exit_code;
  const char* listing;  // the listing afterwards; nullptr: no listing at all
};

std::vector<PermissionCase> PermissionCases() {
  const std::string fatal_create = "Runtime error 005 at 0002:0002.\n";
  const std::string plain = PlainCredit();
  return {
      {"record file without write bits (0444)", "BBSLIST.DAT", 0444, false, kBbsListError + kBanner,
       5, nullptr},
      {"record file without write bits (0555)", "BBSLIST.DAT", 0555, false, kBbsListError + kBanner,
       5, nullptr},
      {"record file without write bits (0400)", "BBSLIST.DAT", 0400, false, kBbsListError + kBanner,
       5, nullptr},
      {"header without read bits (0000)", "HEADER.TXT", 0000, false, kHeaderError + kBanner, 5, ""},
      {"ANSI.FLG without read bits (0000)", "ANSI.FLG", 0000, false, kBanner, 0, "plain"},
      {"ANSI.FLG without read bits (0222)", "ANSI.FLG", 0222, false, kBanner, 0, "plain"},
      {"ANSI.FLG readable by others only (0004)", "ANSI.FLG", 0004, false, kBanner, 0, "ansi"},
      {"listing without write bits (0444)", "HS-BBSL.ANS", 0444, false, fatal_create, 5, "kept"},
      {"listing linked to a file without write bits", "HS-BBSL.ANS", 0444, true, fatal_create, 5,
       "kept"},
  };
}

void RunPermissionCases(bool unprivileged) {
  for (const PermissionCase& c : PermissionCases()) {
    SCOPED_TRACE(c.name);
    BoardDir dir;
    const BoardDir elsewhere;  // holds the link's target
    dir.WriteInputs("", false);
    dir.Chmod("BBSLIST.DAT", 0666);
    const std::string content = std::string(c.file) == "HS-BBSL.ANS" ? "kept" : "";
    if (c.through_link) {
      elsewhere.Write("target", content, c.mode);
      dir.Symlink(c.file, elsewhere.PathOf("target"));
    } else {
      dir.Write(c.file, content, c.mode);
    }
    const auto result = RunCompiler(dir, unprivileged);
    EXPECT_EQ(ConsoleText(result.out), c.console);
    EXPECT_EQ(result.exit_code, c.exit_code);
    const std::string listing_path =
        c.through_link ? elsewhere.PathOf("target") : dir.PathOf("HS-BBSL.ANS");
    if (c.listing == nullptr) {
      EXPECT_FALSE(dir.Exists("HS-BBSL.ANS"));
    } else if (std::string(c.listing) == "plain" || std::string(c.listing) == "ansi") {
      EXPECT_EQ(test_support::ReadFile(listing_path),
                Golden(std::string("no_records_") + c.listing + ".ans"));
    } else {
      EXPECT_EQ(test_support::ReadFile(listing_path), c.listing);
    }
  }
}

// Permission cases run the program as an unprivileged user.
class PermissionRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!bbslistc_test::CanTestPermissions()) GTEST_SKIP() << "cannot run as an unprivileged user";
  }
};

TEST_F(PermissionRun, PermissionBitsAsAnUnprivilegedUser) { RunPermissionCases(true); }

TEST(RootPermissionRun, PermissionBitsAsRoot) {
  if (!bbslistc_test::RunningAsRoot()) GTEST_SKIP() << "not running as root";
  RunPermissionCases(false);
}

TEST_F(PermissionRun, ListingThatCannotBeCreatedIsFatalInTheChecks) {
  BoardDir dir;
  dir.WriteInputs("", false);
  dir.Write("BBSLIST.DAT", "", 0666);
  ::chmod(dir.path().c_str(), 0555);
  const auto result = RunCompiler(dir, true);
  ::chmod(dir.path().c_str(), 0777);
  EXPECT_EQ(ConsoleText(result.out), "Runtime error 005 at 0002:0002.\n");
  EXPECT_EQ(result.exit_code, 5);
  EXPECT_FALSE(dir.Exists("HS-BBSL.ANS"));
}

}  // namespace
