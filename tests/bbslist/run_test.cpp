// The built bbslist run as a child process on real files: help and usage,
// export | import on a list with every byte value, the sample board's
// list, error reports with nothing written, the atomic replace (a write
// that fails or is cut off halfway, read-only targets and directories,
// permission bits) and the check's findings.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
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
using bbslistc_test::Fields;
using bbslistc_test::Record;
using bbslistc_test::RecordWithLengths;
using test_support::RunResult;

// The struct starts zeroed because the result of stat is not looked at: no uninitialised bytes can
// reach the returned mode.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  // The mask drops the file type and keeps the permission, set-id and sticky bits: a regular
  // file's 0100640 comes back as 0640.
  return st.st_mode & 07777;
}

// The umask can only be read by setting it, so it is set to 0 and put back at once. It belongs to
// the whole process: a file that another thread created between the two calls would get no mask.
mode_t TestUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// A list with every byte value in its fields, stale bytes after each
// field's characters (stale), and the same list as import makes it.
std::string EveryByteList(char stale) {
  std::string all;
  // The counter is an int so that it can go below 0 and end the loop. The 256 values are more than
  // one record's room of 40 + 36 + 51 + 75 + 36 = 238 characters, so the list needs several
  // records.
  for (int b = 255; b >= 0; --b) all += static_cast<char>(b);
  std::string list;
  for (const Fields& f : bbslistc_test::FieldsHolding(all)) list += Record(f, stale);
  return list;
}

// Help and version requests go to stdout with status 0. Usage mistakes go to stderr with status 2
// and leave stdout empty.
TEST(BbsListRun, HelpAndUsage) {
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string out_start;  // the start of stdout
    std::string err;        // stderr exactly; "*" for the general usage
  };
  const Case cases[] = {
      {{"--help"}, 0, "Usage: bbslist COMMAND", ""},
      {{"-h"}, 0, "Usage: bbslist COMMAND", ""},
      {{"--version"}, 0, "bbslist (corvance tools) " CORVANCE_TOOLS_VERSION "\n", ""},
      {{"export", "--help"}, 0, "Usage: bbslist export [FILE]\n", ""},
      {{"import", "--help"}, 0, "Usage: bbslist import [TSV] [-o FILE]\n", ""},
      {{"import", "x.tsv", "-o", "Y.DAT", "--help"}, 0, "Usage: bbslist import", ""},
      {{"check", "--help"}, 0, "Usage: bbslist check [FILE]\n", ""},
      {{}, 2, "", "*"},
      {{"frob"}, 2, "", "bbslist: unknown command frob\nTry 'bbslist --help'.\n"},
      {{"export", "-x"}, 2, "", "bbslist: unknown option -x\nTry 'bbslist export --help'.\n"},
      {{"check", "A", "B"}, 2, "", "bbslist: one list file at most\nTry 'bbslist check --help'.\n"},
      {{"import", "-o"}, 2, "", "bbslist: -o needs a file name\nTry 'bbslist import --help'.\n"},
      {{"import", "a", "b"},
       2,
       "",
       "bbslist: one text file at most\nTry 'bbslist import --help'.\n"},
  };
  for (const Case& c : cases) {
    BoardDir dir;
    const RunResult r = RunTool(dir, c.args);
    // The case without arguments has no args[0] to read, so it gets a name of its own.
    const std::string name = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(r.exit_code, c.exit_code) << name << "\n" << Describe(r);
    // This compares only the start, so the rest of a help text may change freely. With an empty
    // out_start it holds for whatever was printed, which is why the next check asks for an empty
    // stdout.
    EXPECT_EQ(r.out.substr(0, c.out_start.size()), c.out_start) << name << "\n" << Describe(r);
    if (c.out_start.empty()) {
      EXPECT_EQ(r.out, "") << name;
    }
    if (c.err == "*") {
      // 22 is the length of the expected text: 6 for "Usage:", 8 for a space and bbslist, 8 for a
      // space and COMMAND.
      EXPECT_EQ(r.err.substr(0, 22), "Usage: bbslist COMMAND") << Describe(r);
    } else {
      EXPECT_EQ(r.err, c.err) << name << "\n" << Describe(r);
    }
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{}) << name;  // nothing written
  }
}

TEST(BbsListRun, ExportThenImportKeepsEveryByte) {
  BoardDir dir;
  // The unused bytes of each field start as FE here, while the lists compared below have zeros
  // there. Stale bytes are not part of the text, so they cannot survive the trip; only the fields'
  // characters and lengths must.
  dir.Write("BBSLIST.DAT", EveryByteList('\xFE'));
  const RunResult exported = RunTool(dir, {"export"});
  // The exported text feeds all the later steps, so a failed export ends the test here.
  ASSERT_EQ(exported.exit_code, 0) << Describe(exported);
  EXPECT_EQ(exported.err, "");
  dir.Write("list.tsv", exported.out);

  // From a file, to a new list.
  const RunResult from_file = RunTool(dir, {"import", "list.tsv", "-o", "NEW.DAT"});
  ASSERT_EQ(from_file.exit_code, 0) << Describe(from_file);
  // Joining the two streams checks in one comparison that a successful import prints nothing on
  // either.
  EXPECT_EQ(from_file.out + from_file.err, "");
  EXPECT_EQ(dir.Read("NEW.DAT"), EveryByteList('\0'));

  // From standard input, over the old list in place.
  const RunResult from_stdin = RunTool(dir, {"import"}, "list.tsv");
  ASSERT_EQ(from_stdin.exit_code, 0) << Describe(from_stdin);
  EXPECT_EQ(dir.Read("BBSLIST.DAT"), EveryByteList('\0'));
  // The whole directory is compared, so a temporary file left behind by either import would show
  // up.
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"BBSLIST.DAT", "NEW.DAT", "list.tsv"}));

  // A pipe, as a sysop types it.
  const RunResult piped = RunShell(dir, "\"$BBSLIST\" export | \"$BBSLIST\" import -o PIPED.DAT");
  // A shell gives a pipeline the status of its last command, so this is import's. A failed export
  // shows only through the contents of PIPED.DAT.
  ASSERT_EQ(piped.exit_code, 0) << Describe(piped);
  EXPECT_EQ(dir.Read("PIPED.DAT"), EveryByteList('\0'));
}

// The sample board's list is what import makes of its text, and its
// export is that text.
TEST(BbsListRun, SampleBoardListIsMadeFromItsText) {
  // The work is done on a copy in a fresh directory, so the import cannot overwrite the sample
  // board's own list.
  BoardDir dir;
  const std::string sample = std::string(SAMPLE_BOARD_DIR);
  const std::string text = test_support::ReadFile(sample + "/bbslist.tsv");
  const std::string list = test_support::ReadFile(sample + "/BBSLIST.DAT");
  // Two empty files could agree without proving anything, so both must hold something first.
  ASSERT_FALSE(text.empty());
  ASSERT_FALSE(list.empty());
  dir.Write("bbslist.tsv", text);
  const RunResult imported = RunTool(dir, {"import", "bbslist.tsv"});
  ASSERT_EQ(imported.exit_code, 0) << Describe(imported);
  EXPECT_EQ(dir.Read("BBSLIST.DAT"), list)
      << "samples/board/BBSLIST.DAT differs from what bbslist import makes of "
         "samples/board/bbslist.tsv; run bbslist import bbslist.tsv in samples/board";
  const RunResult exported = RunTool(dir, {"export"});
  EXPECT_EQ(exported.exit_code, 0) << Describe(exported);
  // The text must be exactly as export writes it, quoting and escapes included. A different
  // spelling that imports to the same list passes the check above and fails this one.
  EXPECT_EQ(exported.out, text);
}

TEST(BbsListRun, ImportErrorsAreReportedAndNothingIsWritten) {
  struct Case {
    const char* name;
    std::string text;
    std::string err;
  };
  const Case cases[] = {
      {"too long", kHeader + "b\tp\tn\t" + std::string(80, 'i') + "\ta\n",
       "list.tsv:2: Info: 80 bytes, room for 75\nbbslist: 1 error; BBSLIST.DAT not written\n"},
      {"several errors", kHeader + "ok\t\t\t\t\nb\\z\t\t\t\t\u20AC\nshort\n",
       "list.tsv:3: BoardName: unknown escape \\z (the escapes are \\e \\t \\r \\n \\\\ \\xHH)\n"
       "list.tsv:3: AddedBy: character U+20AC is not in code page 437\n"
       "list.tsv:4: 1 field, 5 expected (separated by tabs)\n"
       "bbslist: 3 errors; BBSLIST.DAT not written\n"},
      {"empty text", "",
       "list.tsv:1: not the header line (the five field names separated by tabs: BoardName, "
       "PlusO, Number, Info, AddedBy)\nbbslist: 1 error; BBSLIST.DAT not written\n"},
  };
  for (const Case& c : cases) {
    // Each text is tried without a list, where none may appear, and with one, which must stay byte
    // for byte.
    for (bool old_list : {false, true}) {
      BoardDir dir;
      const std::string old = Record({"old", "", "", "", ""});
      if (old_list) dir.Write("BBSLIST.DAT", old);
      dir.Write("list.tsv", c.text);
      const RunResult r = RunTool(dir, {"import", "list.tsv"});
      EXPECT_EQ(r.exit_code, 1) << c.name << "\n" << Describe(r);
      EXPECT_EQ(r.err, c.err) << c.name;
      EXPECT_EQ(r.out, "") << c.name;
      if (old_list) {
        EXPECT_EQ(dir.Read("BBSLIST.DAT"), old) << c.name;
        EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"BBSLIST.DAT", "list.tsv"})) << c.name;
      } else {
        EXPECT_EQ(dir.Entries(), std::vector<std::string>{"list.tsv"}) << c.name;
      }
    }
  }
  // The same from standard input.
  BoardDir dir;
  dir.Write("list.tsv", kHeader + "x\n");
  const RunResult r = RunTool(dir, {"import"}, "list.tsv");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err,
            "standard input:2: 1 field, 5 expected (separated by tabs)\n"
            "bbslist: 1 error; BBSLIST.DAT not written\n");
}

TEST(BbsListRun, FilesThatCannotBeUsed) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string err;
  };
  // Files that cannot be opened or replaced give status 2, while errors inside a readable text
  // give 1. /dev/null is refused although it can be written: putting a new file in its place would
  // replace the device itself.
  const Case cases[] = {
      {"export of a missing list",
       {"export"},
       "bbslist: BBSLIST.DAT: No such file or directory\n"
       "bbslist: to start a new list: bbslist template > bbslist.tsv, edit it, then\n"
       "bbslist import bbslist.tsv\n"},
      {"check of a missing list",
       {"check", "OTHER.DAT"},
       "bbslist: OTHER.DAT: No such file or directory\n"},
      {"import of missing text",
       {"import", "none.tsv"},
       "bbslist: none.tsv: No such file or directory\n"},
      {"export of a directory", {"export", "adir"}, "bbslist: adir: Is a directory\n"},
      {"check of a directory", {"check", "adir"}, "bbslist: adir: Is a directory\n"},
      {"import of a directory", {"import", "adir"}, "bbslist: adir: Is a directory\n"},
      {"import over a directory",
       {"import", "list.tsv", "-o", "adir"},
       "bbslist: adir: Is a directory\n"},
      {"import into a missing directory",
       {"import", "list.tsv", "-o", "nodir/BBSLIST.DAT"},
       "bbslist: cannot create a new file in nodir: No such file or directory\n"},
      {"import over a device",
       {"import", "list.tsv", "-o", "/dev/null"},
       "bbslist: /dev/null: not a regular file\n"},
  };
  for (const Case& c : cases) {
    BoardDir dir;
    dir.MakeDirectory("adir");
    // The text is a good one, so an import that reads it can fail only because of its target. The
    // directory and the text are there in every case, which lets one check of the entries serve
    // the whole table.
    dir.Write("list.tsv", TenBoardsText());
    const RunResult r = RunTool(dir, c.args);
    EXPECT_EQ(r.exit_code, 2) << c.name << "\n" << Describe(r);
    EXPECT_EQ(r.err, c.err) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"adir", "list.tsv"})) << c.name;
    // The entries above do not show what is inside adir. A new list or temporary file put there by
    // the import over a directory would be seen only here.
    EXPECT_TRUE(std::filesystem::is_empty(dir.PathOf("adir"))) << c.name;
  }
}

TEST(BbsListRun, ImportKeepsPermissionBits) {
  // The modes cannot all come from creating a file afresh: 0755 has execute bits that a plain 0666
  // creation lacks, and a umask of 022 would turn 0664 into 0644. They have to be taken from the
  // old list.
  for (mode_t mode : {mode_t{0640}, mode_t{0600}, mode_t{0664}, mode_t{0755}}) {
    BoardDir dir;
    // Three bytes are no whole record, so this also shows that import does not need a valid old
    // list.
    dir.Write("BBSLIST.DAT", "old", mode);
    dir.Write("list.tsv", TenBoardsText());
    const RunResult r = RunTool(dir, {"import", "list.tsv"});
    ASSERT_EQ(r.exit_code, 0) << Describe(r);
    // Ten records of 243 bytes: the list really was replaced, so the mode checked next is that of
    // the new one.
    EXPECT_EQ(dir.Read("BBSLIST.DAT").size(), 2430u);
    EXPECT_EQ(ModeOf(dir.PathOf("BBSLIST.DAT")), mode) << std::oct << mode;
  }
  // A new list: read and write for all, less the umask.
  BoardDir dir;
  dir.Write("list.tsv", TenBoardsText());
  const RunResult r = RunTool(dir, {"import", "list.tsv", "-o", "FRESH.DAT"});
  ASSERT_EQ(r.exit_code, 0) << Describe(r);
  // With a umask of 022 this is 0644. The comparison relies on the program running under the same
  // umask as this process.
  EXPECT_EQ(ModeOf(dir.PathOf("FRESH.DAT")), 0666 & ~TestUmask());
}

// A list that root imports stays the board user's.
TEST(BbsListRun, ImportKeepsOwnerAndGroupForRoot) {
  if (!bbslistc_test::RunningAsRoot()) GTEST_SKIP() << "only root may give a file away";
  BoardDir dir;
  dir.Write("BBSLIST.DAT", "old", 0640);
  // The old list gets an owner and a group other than root's, so that a new file simply left as
  // root created it would fail the checks below.
  ASSERT_EQ(::chown(dir.PathOf("BBSLIST.DAT").c_str(), 65534, 65534), 0);
  dir.Write("list.tsv", TenBoardsText());
  const RunResult r = RunTool(dir, {"import", "list.tsv"});
  ASSERT_EQ(r.exit_code, 0) << Describe(r);
  struct stat st {};
  ASSERT_EQ(::stat(dir.PathOf("BBSLIST.DAT").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(dir.Read("BBSLIST.DAT").size(), 2430u);
}

// The new list is written beside the old one: a write that fails halfway
// (the file size limit reached, the limit's signal ignored) reports the
// failure and leaves the old list and nothing else; an import killed
// halfway (the limit's signal taken) leaves the old list whole too.
TEST(BbsListRun, ImportThatFailsHalfwayLeavesTheOldList) {
  // At 512 bytes the write stops 26 bytes into the third record (2 x 243 = 486). Written in place,
  // that would leave a broken list, and the old one would be gone.
  const std::string old = Record({"the old list", "", "", "", ""});
  {
    BoardDir dir;
    dir.Write("BBSLIST.DAT", old);
    dir.Write("list.tsv", TenBoardsText());
    // A limit of 1 block: 512 bytes, of a list of 2430.
    const RunResult r =
        RunShell(dir, "trap '' XFSZ; ulimit -f 1; exec \"$BBSLIST\" import list.tsv");
    // An ignored signal stays ignored across exec, so the write fails with an error that the
    // program can report. Because exec replaces the shell, the exit status is the program's own.
    EXPECT_EQ(r.exit_code, 2) << Describe(r);
    // Only the start of the temporary file's name is compared. The file lies in the target's
    // directory, which keeps the final rename within one file system.
    EXPECT_NE(r.err.find("bbslist: cannot write ./.BBSLIST.DAT."), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
    EXPECT_EQ(dir.Read("BBSLIST.DAT"), old);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"BBSLIST.DAT", "list.tsv"}));
  }
  {
    BoardDir dir;
    dir.Write("BBSLIST.DAT", old);
    dir.Write("list.tsv", TenBoardsText());
    const RunResult r = RunShell(dir, "ulimit -f 1; exec \"$BBSLIST\" import list.tsv");
    // Death by a signal is reported as 128 plus its number, as shells do: 153 where SIGXFSZ is 25.
    EXPECT_EQ(r.exit_code, 128 + SIGXFSZ) << Describe(r);
    EXPECT_EQ(dir.Read("BBSLIST.DAT"), old);
    // The temporary file was removed before the signal ended the import.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"BBSLIST.DAT", "list.tsv"}));
  }
}

// Permission cases run the program as an unprivileged user.
class BbsListPermissionRun : public ::testing::Test {
 protected:
  // A skip in SetUp keeps the test body from running. Root is not held back by permission bits, so
  // the refusals expected below would not come.
  void SetUp() override {
    if (!bbslistc_test::CanTestPermissions()) GTEST_SKIP() << "cannot run as an unprivileged user";
  }
};

// Renaming a new file over an old one needs write permission on the directory, not on the file.
// Mode 0444 alone would therefore not stop the replacement; import has to look at the old list's
// permission itself.
TEST_F(BbsListPermissionRun, ReadOnlyListIsNotReplaced) {
  BoardDir dir;
  const std::string old = Record({"read-only", "", "", "", ""});
  dir.Write("BBSLIST.DAT", old, 0444);
  dir.Write("list.tsv", TenBoardsText());
  const RunResult r = RunTool(dir, {"import", "list.tsv"}, "", true);
  EXPECT_EQ(r.exit_code, 2) << Describe(r);
  EXPECT_EQ(r.err, "bbslist: BBSLIST.DAT: read-only, not replaced (Permission denied)\n");
  EXPECT_EQ(dir.Read("BBSLIST.DAT"), old);
  EXPECT_EQ(ModeOf(dir.PathOf("BBSLIST.DAT")), 0444u);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"BBSLIST.DAT", "list.tsv"}));
}

TEST_F(BbsListPermissionRun, ReadOnlyDirectoryGetsNoList) {
  for (bool old_list : {false, true}) {
    BoardDir dir;
    const std::string old = Record({"old", "", "", "", ""});
    // The old list is writable by everyone, so writing it in place would work. Import must refuse
    // all the same, since that would give up the atomic replace.
    if (old_list) dir.Write("BBSLIST.DAT", old, 0666);
    dir.Write("list.tsv", TenBoardsText());
    ::chmod(dir.path().c_str(), 0555);
    // The directory is closed to writing only for this run. It is opened again before the checks,
    // so that an ordinary user can remove its files afterwards.
    const RunResult r = RunTool(dir, {"import", "list.tsv"}, "", true);
    ::chmod(dir.path().c_str(), 0777);
    EXPECT_EQ(r.exit_code, 2) << Describe(r);
    EXPECT_EQ(r.err, "bbslist: cannot create a new file in .: Permission denied\n");
    if (old_list) {
      EXPECT_EQ(dir.Read("BBSLIST.DAT"), old);
    }
    EXPECT_EQ(dir.Entries().size(), old_list ? 2u : 1u);
  }
}

TEST(BbsListRun, CheckFindings) {
  const std::string good = Record({"b", "", "", "", ""});
  // The lengths are in field order: 41 is one more than BoardName's room of 40, and 200 is over
  // Info's 75. The zeros fit, so exactly two findings are expected.
  const unsigned char damaged[5] = {41, 0, 0, 200, 0};
  struct Case {
    const char* name;
    std::string list;
    int exit_code;
    std::string out;
  };
  // Only whole records are counted: 244 bytes are 1 record and 1 byte over, and 100 bytes are 0
  // records and 100 over. An empty list is valid. Findings are the command's result, so they go to
  // stdout, with status 1.
  const Case cases[] = {
      {"empty", "", 0, "BBSLIST.DAT: 0 records\n"},
      {"one record", good, 0, "BBSLIST.DAT: 1 record\n"},
      {"four records", good + good + good + good, 0, "BBSLIST.DAT: 4 records\n"},
      {"damaged second record", good + RecordWithLengths(damaged, 'x'), 1,
       "BBSLIST.DAT: 2 records\n"
       "BBSLIST.DAT: record 2: BoardName: length byte 41, room for 40\n"
       "BBSLIST.DAT: record 2: Info: length byte 200, room for 75\n"},
      {"partial record", good + "x", 1,
       "BBSLIST.DAT: 1 record\n"
       "BBSLIST.DAT: a partial record of 1 byte after record 1 (records are 243 bytes)\n"},
      {"partial record only", good.substr(0, 100), 1,
       "BBSLIST.DAT: 0 records\n"
       "BBSLIST.DAT: a partial record of 100 bytes after record 0 (records are 243 bytes)\n"},
  };
  for (const Case& c : cases) {
    BoardDir dir;
    dir.Write("BBSLIST.DAT", c.list);
    const RunResult r = RunTool(dir, {"check"});
    EXPECT_EQ(r.exit_code, c.exit_code) << c.name << "\n" << Describe(r);
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_EQ(r.err, "") << c.name;
    // Check only reads: even a damaged list must be left as it was.
    EXPECT_EQ(dir.Read("BBSLIST.DAT"), c.list) << c.name;
  }
}

// A damaged list is exported as the list compiler shows it, its damage
// reported, with exit status 1.
TEST(BbsListRun, ExportOfADamagedList) {
  BoardDir dir;
  const unsigned char damaged[5] = {255, 0, 0, 0, 0};
  // One whole record is followed by 4 bytes that make no record. They are reported but give no
  // line of text.
  dir.Write("BBSLIST.DAT", RecordWithLengths(damaged, 'z') + "tail");
  const RunResult r = RunTool(dir, {"export"});
  EXPECT_EQ(r.exit_code, 1) << Describe(r);
  // The length 255 is cut to the room of 40, and the four empty fields leave just their tabs. The
  // damage goes to stderr, so redirected text stays importable.
  EXPECT_EQ(r.out, kHeader + std::string(40, 'z') + "\t\t\t\t\n");
  EXPECT_EQ(r.err,
            "BBSLIST.DAT: record 1: BoardName: length byte 255, room for 40\n"
            "BBSLIST.DAT: a partial record of 4 bytes after record 1 (records are 243 bytes)\n"
            "bbslist: BBSLIST.DAT: damaged; the text holds what the list compiler would show\n");
}

}  // namespace
