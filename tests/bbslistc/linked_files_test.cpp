// Runs in board directories whose files are joined by links. The listing is
// never one of the files the run reads, whichever way a symbolic or hard
// link joins them: nothing is written, every input keeps its bytes, and
// the run ends with error 32. A listing linked to a file of its own
// elsewhere (a sysop publishes it so) is written through to that file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/support/board_dir.h"
#include "tests/support/pty_process.h"

namespace {

using bbslistc_test::BoardDir;
using bbslistc_test::ConsoleText;
using bbslistc_test::RunCompiler;

constexpr const char* kListing = "HS-BBSL.ANS";
constexpr const char* kInputNames[] = {"BBSLIST.DAT", "HEADER.TXT", "FOOTER.TXT"};
const std::string kListingIsAnInput = "Runtime error 032 at 0002:0002.\n";

// The compiler started by the shell in dir with the given redirections.
test_support::RunResult RunRedirected(const BoardDir& dir, const std::string& redirections) {
  test_support::ProcessOptions options(
      {"/bin/sh", "-c", "exec \"$PROGRAM\" " + redirections + " </dev/null"});
  options.Directory(dir.path()).Env("TERM=xterm").Env(std::string("PROGRAM=") + BBSLISTC_PATH);
  return test_support::RunWithoutTerminal(options);
}

// A run that reads its own growing listing must not fill the disk before
// the test sees it fail: the file size is capped while the object lives,
// and the child inherits the cap (it dies of SIGXFSZ on reaching it).
class FileSizeCap {
 public:
  explicit FileSizeCap(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit cap = saved_;
    cap.rlim_cur = std::min(bytes, saved_.rlim_max);
    ::setrlimit(RLIMIT_FSIZE, &cap);
  }
  ~FileSizeCap() { ::setrlimit(RLIMIT_FSIZE, &saved_); }
  FileSizeCap(const FileSizeCap&) = delete;
  FileSizeCap& operator=(const FileSizeCap&) = delete;

 private:
  rlimit saved_{};
};

constexpr rlim_t kFileSizeCap = rlim_t{64} << 20;

// Enough records that the listing's first blocks reach the file before
// the footer is read (a footer that is the listing would read them back).
const std::vector<std::string>& Records() {
  static const std::vector<std::string> records = bbslistc_test::VariedRecords(1500);
  return records;
}

std::map<std::string, std::string> InputContents() {
  std::string list;
  for (const std::string& r : Records()) list += r;
  return {
      {"BBSLIST.DAT", list}, {"HEADER.TXT", "== Boards ==\r\n"}, {"FOOTER.TXT", "-- end --\r\n"}};
}

std::string ExpectedListing() {
  return bbslistc_test::ReferenceListing(false, Records(), {"== Boards =="}, {"-- end --"});
}

void WriteInputs(const BoardDir& dir) {
  for (const auto& [name, content] : InputContents()) dir.Write(name, content);
}

bool IsSymbolicLink(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// How the listing and one input are made the same file.
enum class Join {
  kListingLinksToInput,         // ln -s BBSLIST.DAT HS-BBSL.ANS
  kHardLink,                    // ln BBSLIST.DAT HS-BBSL.ANS
  kInputLinksToListing,         // ln -s HS-BBSL.ANS FOOTER.TXT
  kInputLinksToMissingListing,  // the same before the first run
  kBothLinkToOneFileElsewhere,
};

struct JoinCase {
  const char* name;
  Join join;
  bool for_record_file;  // the record file would be missing for this join
};

constexpr JoinCase kJoins[] = {
    {"listing a symbolic link to the input", Join::kListingLinksToInput, true},
    {"listing and input hard links of one file", Join::kHardLink, true},
    {"input a symbolic link to the listing", Join::kInputLinksToListing, true},
    {"input a symbolic link to a listing not made yet", Join::kInputLinksToMissingListing, false},
    {"both symbolic links to one file elsewhere", Join::kBothLinkToOneFileElsewhere, true},
};

// Every input, joined to the listing every way: nothing is written, the
// inputs keep their bytes, and the run reports error 32 at the listing's
// creation.
TEST(LinkedFiles, ListingThatIsAnInputIsNotWritten) {
  const FileSizeCap cap(kFileSizeCap);
  const std::map<std::string, std::string> contents = InputContents();
  for (const char* input : kInputNames) {
    for (const JoinCase& j : kJoins) {
      if (!j.for_record_file && std::string(input) == "BBSLIST.DAT") continue;
      SCOPED_TRACE(std::string(input) + ": " + j.name);
      BoardDir dir;
      const BoardDir elsewhere;
      WriteInputs(dir);
      std::map<std::string, std::string> expected = contents;
      switch (j.join) {
        case Join::kListingLinksToInput:
          dir.Symlink(kListing, input);
          break;
        case Join::kHardLink:
          dir.HardLink(kListing, dir.PathOf(input));
          break;
        case Join::kInputLinksToListing:
          dir.Write(kListing, contents.at(input));
          ::unlink(dir.PathOf(input).c_str());
          dir.Symlink(input, kListing);
          break;
        case Join::kInputLinksToMissingListing:
          // The checks create the listing empty before they open the input.
          ::unlink(dir.PathOf(input).c_str());
          dir.Symlink(input, kListing);
          expected[input] = "";
          break;
        case Join::kBothLinkToOneFileElsewhere:
          elsewhere.Write("shared", contents.at(input));
          ::unlink(dir.PathOf(input).c_str());
          dir.Symlink(input, elsewhere.PathOf("shared"));
          dir.Symlink(kListing, elsewhere.PathOf("shared"));
          break;
      }
      const auto result = RunCompiler(dir);
      EXPECT_EQ(result.exit_code, 32);
      EXPECT_EQ(ConsoleText(result.out), kListingIsAnInput);
      for (const char* name : kInputNames) {
        const std::string after = dir.Read(name);
        EXPECT_TRUE(after == expected.at(name))
            << name << " changed: " << after.size() << " bytes, " << expected.at(name).size()
            << " before";
      }
    }
  }
}

// Standard output or error opened by the shell onto an input, by its name
// or a link: the banner, an error line or the fatal report would go into
// it (it did: "bbslistc >> BBSLIST.DAT" left a list the next run refused).
// The run ends with 32 and writes nothing anywhere, the listing included.
TEST(LinkedFiles, StandardStreamThatIsAnInputGetsNothing) {
  const std::map<std::string, std::string> contents = InputContents();
  const std::string old_listing = "the listing of the last run\r\n";
  for (const char* input : kInputNames) {
    for (const char* redirection : {">>", "2>>", "1<>"}) {
      for (const bool by_link : {false, true}) {
        const std::string name = by_link ? "input.link" : input;
        const std::string redirections = std::string(redirection) + " " + name;
        SCOPED_TRACE(std::string(input) + ": " + redirections);
        BoardDir dir;
        WriteInputs(dir);
        dir.Write(kListing, old_listing);
        if (by_link) dir.Symlink("input.link", input);
        const auto result = RunRedirected(dir, redirections);
        EXPECT_EQ(result.exit_code, 32) << result.out << result.err;
        EXPECT_EQ(result.out + result.err, "");
        EXPECT_EQ(dir.Read(kListing), old_listing);
        for (const char* other : kInputNames) {
          EXPECT_TRUE(dir.Read(other) == contents.at(other)) << other << " changed";
        }
      }
    }
  }
  // The checks' error line for a missing header would go into the list,
  // and a short list's fatal report into the header.
  BoardDir dir;
  WriteInputs(dir);
  ::unlink(dir.PathOf("HEADER.TXT").c_str());
  EXPECT_EQ(RunRedirected(dir, ">> BBSLIST.DAT").exit_code, 32);
  EXPECT_TRUE(dir.Read("BBSLIST.DAT") == contents.at("BBSLIST.DAT"));
  dir.Write("HEADER.TXT", contents.at("HEADER.TXT"));
  dir.Write("BBSLIST.DAT", "short");
  EXPECT_EQ(RunRedirected(dir, ">> HEADER.TXT").exit_code, 32);
  EXPECT_EQ(dir.Read("HEADER.TXT"), contents.at("HEADER.TXT"));
  // Standard output onto the listing itself harms no input: the banner
  // follows the listing there, as before.
  dir.Write("BBSLIST.DAT", contents.at("BBSLIST.DAT"));
  EXPECT_EQ(RunRedirected(dir, ">> HS-BBSL.ANS").exit_code, 0);
  EXPECT_TRUE(dir.Read(kListing).ends_with(bbslistc_test::kBanner));
}

// The publishing set-up: a listing linked to a file of its own elsewhere is
// written through to it, the link stays, and the inputs, links to their own
// files elsewhere or not, keep their bytes.
TEST(LinkedFiles, ListingLinkedToAFileOfItsOwnIsWrittenThrough) {
  const FileSizeCap cap(kFileSizeCap);
  struct Case {
    const char* name;
    bool hard_link;
    bool target_exists;
    bool inputs_linked_elsewhere;
  };
  const Case cases[] = {
      {"symbolic link to an existing file", false, true, false},
      {"symbolic link to a file not made yet", false, false, false},
      {"hard link", true, true, false},
      {"symbolic link, inputs symbolic links elsewhere too", false, true, true},
  };
  const std::map<std::string, std::string> contents = InputContents();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoardDir dir;
    const BoardDir published;
    WriteInputs(dir);
    if (c.inputs_linked_elsewhere) {
      for (const char* input : kInputNames) {
        published.Write(std::string("shared-") + input, contents.at(input));
        ::unlink(dir.PathOf(input).c_str());
        dir.Symlink(input, published.PathOf(std::string("shared-") + input));
      }
    }
    const std::string target = published.PathOf("BBSLIST.ANS");
    if (c.target_exists) published.Write("BBSLIST.ANS", std::string(300000, 'o'));
    if (c.hard_link) {
      dir.HardLink(kListing, target);
    } else {
      dir.Symlink(kListing, target);
    }
    const auto result = RunCompiler(dir);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(ConsoleText(result.out), bbslistc_test::kBanner);
    const std::string listing = test_support::ReadFile(target);
    EXPECT_TRUE(listing == ExpectedListing())
        << "the listing differs: " << listing.size() << " bytes";
    EXPECT_EQ(IsSymbolicLink(dir.PathOf(kListing)), !c.hard_link);
    for (const char* name : kInputNames) {
      EXPECT_TRUE(dir.Read(name) == contents.at(name)) << name << " changed";
    }
  }
}

}  // namespace
