// The list that import replaces is the list the sysop means, on real files
// and links: read-only by its permission bits for root too, a symbolic
// link's target replaced in its own directory with the link kept, a list
// with other hard links refused, its access list and user attributes
// kept, and the list found without regard to
// case as the list compiler finds it, by export, check and import alike.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "tests/bbslist/tool_run.h"
#include "tests/support/board_dir.h"

namespace {

using bbslist_test::Describe;
using bbslist_test::RunTool;
using bbslist_test::TenBoardsText;
using bbslistc_test::BoardDir;
using bbslistc_test::Record;
using test_support::RunResult;

const std::string kOld = Record({"the old list", "", "", "", ""});
constexpr std::size_t kTenBoardsBytes = 2430;

std::string LinkTarget(const std::string& path) {
  char target[4096];
  const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
  return n < 0 ? std::string() : std::string(target, static_cast<std::size_t>(n));
}

std::vector<std::string> EntriesOf(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct stat StatOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st;
}

// The access control list of setfacl(1) as the kernel takes it in the
// system.posix_acl_access attribute: a version word, then entries of a
// tag, a permission and an id, little-endian on every machine.
std::string AccessList(std::initializer_list<std::array<std::uint32_t, 3>> entries) {
  constexpr std::uint32_t kVersion = 2;
  std::string bytes;
  const auto put = [&bytes](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  put(kVersion, 4);
  for (const auto& [tag, permission, id] : entries) {
    put(tag, 2);
    put(permission, 2);
    put(id, 4);
  }
  return bytes;
}

std::optional<std::string> Attribute(const std::string& path, const char* name) {
  char value[256];
  const ssize_t n = ::getxattr(path.c_str(), name, value, sizeof value);
  if (n < 0) return std::nullopt;
  return std::string(value, static_cast<std::size_t>(n));
}

// A list whose access list lets the board's user write it (u:nobody:rw,
// shown as a '+' by ls), with an attribute of the sysop's own: the new
// list keeps both, through a symbolic link too. They were dropped, and
// the board's user could no longer open the list for bbslistc.
TEST(BbsListTarget, AccessListAndUserAttributesAreKept) {
  constexpr std::uint32_t kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kMask = 0x10,
                          kOther = 0x20, kNoId = 0xFFFFFFFF, kNobody = 65534;
  const std::string acl = AccessList({{kUserObj, 6, kNoId},
                                      {kUser, 6, kNobody},
                                      {kGroupObj, 4, kNoId},
                                      {kMask, 6, kNoId},
                                      {kOther, 4, kNoId}});
  const std::string note = "node 2 shares this list";
  for (const bool through_link : {false, true}) {
    SCOPED_TRACE(through_link ? "through a symbolic link" : "the list itself");
    BoardDir dir;
    const BoardDir shared;
    const BoardDir& home = through_link ? shared : dir;
    home.Write("BBSLIST.DAT", kOld, 0644);
    if (through_link) dir.Symlink("BBSLIST.DAT", shared.PathOf("BBSLIST.DAT"));
    dir.Write("list.tsv", TenBoardsText());
    const std::string list = home.PathOf("BBSLIST.DAT");
    if (::setxattr(list.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0 ||
        ::setxattr(list.c_str(), "user.note", note.data(), note.size(), 0) != 0) {
      GTEST_SKIP() << "the file system of " << list
                   << " takes no access lists or user attributes: " << std::strerror(errno);
    }
    const mode_t mode = StatOf(list).st_mode & 07777;
    ASSERT_EQ(mode, mode_t{0664});  // the group bits show the mask
    const RunResult r = RunTool(dir, {"import", "list.tsv"});
    ASSERT_EQ(r.exit_code, 0) << Describe(r);
    EXPECT_EQ(home.Read("BBSLIST.DAT").size(), kTenBoardsBytes);
    EXPECT_EQ(Attribute(list, "system.posix_acl_access"), acl);
    EXPECT_EQ(Attribute(list, "user.note"), note);
    EXPECT_EQ(StatOf(list).st_mode & 07777, mode);
    for (const std::string& name : home.Entries()) EXPECT_FALSE(name.starts_with(".")) << name;
  }
}

// The permission bits stand for the read-only attribute for every user:
// a list no one may write is not replaced, whoever imports.
TEST(BbsListTarget, ReadOnlyByPermissionBitsForEveryUser) {
  for (mode_t mode : {mode_t{0444}, mode_t{0400}, mode_t{0555}}) {
    BoardDir dir;
    dir.Write("BBSLIST.DAT", kOld, mode);
    dir.Write("list.tsv", TenBoardsText());
    const RunResult r = RunTool(dir, {"import", "list.tsv"});
    EXPECT_EQ(r.exit_code, 2) << std::oct << mode << "\n" << Describe(r);
    EXPECT_EQ(r.err, "bbslist: BBSLIST.DAT: read-only, not replaced (Permission denied)\n");
    EXPECT_EQ(dir.Read("BBSLIST.DAT"), kOld);
    EXPECT_EQ(StatOf(dir.PathOf("BBSLIST.DAT")).st_mode & 07777, mode);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"BBSLIST.DAT", "list.tsv"}));
  }
}

// A list shared through a symbolic link: the file it points to gets the
// new list, in its own directory (where the temporary file was made), and
// the link stays as it was.
TEST(BbsListTarget, SymbolicLinkKeepsPointingAtTheNewList) {
  struct Case {
    const char* name;
    std::string link;         // BBSLIST.DAT -> link
    std::string second_link;  // when not empty: link -> second_link (a chain)
    bool target_exists;
  };
  const Case cases[] = {
      {"relative link into another directory", "shared/LIST.DAT", "", true},
      {"absolute link", "@/shared/LIST.DAT", "", true},
      {"chain of two links", "shared/hop", "LIST.DAT", true},
      {"link to a list not made yet", "shared/LIST.DAT", "", false},
  };
  for (const Case& c : cases) {
    BoardDir dir;
    dir.MakeDirectory("shared");
    if (c.target_exists) dir.Write("shared/LIST.DAT", kOld, 0640);
    const std::string link =
        c.link.starts_with('@') ? dir.path() + c.link.substr(1) : std::string(c.link);
    dir.Symlink("BBSLIST.DAT", link);
    if (!c.second_link.empty()) dir.Symlink("shared/hop", c.second_link);
    dir.Write("list.tsv", TenBoardsText());
    const RunResult r = RunTool(dir, {"import", "list.tsv"});
    ASSERT_EQ(r.exit_code, 0) << c.name << "\n" << Describe(r);
    EXPECT_EQ(LinkTarget(dir.PathOf("BBSLIST.DAT")), link) << c.name;
    EXPECT_EQ(dir.Read("shared/LIST.DAT").size(), kTenBoardsBytes) << c.name;
    if (c.target_exists) {
      EXPECT_EQ(StatOf(dir.PathOf("shared/LIST.DAT")).st_mode & 07777, 0640u) << c.name;
    }
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"BBSLIST.DAT", "list.tsv", "shared"}))
        << c.name;
    std::vector<std::string> shared = {"LIST.DAT"};
    if (!c.second_link.empty()) shared.insert(shared.begin() + 1, "hop");
    EXPECT_EQ(EntriesOf(dir.PathOf("shared")), shared) << c.name;
  }
}

// A second name of the same file would keep the old list: refused, with
// what to do instead, and both names left as they were.
TEST(BbsListTarget, HardLinkedListIsRefused) {
  BoardDir dir;
  dir.Write("BBSLIST.DAT", kOld);
  ASSERT_EQ(::link(dir.PathOf("BBSLIST.DAT").c_str(), dir.PathOf("NODE2.DAT").c_str()), 0);
  dir.Write("list.tsv", TenBoardsText());
  const RunResult r = RunTool(dir, {"import", "list.tsv"});
  EXPECT_EQ(r.exit_code, 2) << Describe(r);
  EXPECT_EQ(r.err,
            "bbslist: BBSLIST.DAT: not replaced, the list has 2 hard links and a new list would "
            "leave the other names with the old one; make them symbolic links to BBSLIST.DAT (ln "
            "-sf), or copy the list to give it one name\n");
  EXPECT_EQ(dir.Read("BBSLIST.DAT"), kOld);
  EXPECT_EQ(dir.Read("NODE2.DAT"), kOld);
  EXPECT_EQ(StatOf(dir.PathOf("BBSLIST.DAT")).st_nlink, 2u);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"BBSLIST.DAT", "NODE2.DAT", "list.tsv"}));
}

// The list as the list compiler finds it: the exact name first, else an
// entry whose name matches without regard to case; import replaces the
// file it found rather than making a second list beside it.
TEST(BbsListTarget, ListFoundWithoutRegardToCase) {
  struct Case {
    std::vector<std::string> lists;  // names holding kOld
    std::string found;
  };
  const Case cases[] = {
      {{"bbslist.dat"}, "bbslist.dat"},
      {{"BbsList.Dat"}, "BbsList.Dat"},
      {{"BBSLIST.DAT", "bbslist.dat"}, "BBSLIST.DAT"},
  };
  for (const Case& c : cases) {
    BoardDir dir;
    for (const std::string& name : c.lists) dir.Write(name, kOld);
    const RunResult checked = RunTool(dir, {"check"});
    EXPECT_EQ(checked.exit_code, 0) << c.found << "\n" << Describe(checked);
    EXPECT_EQ(checked.out, c.found + ": 1 record\n");
    const RunResult exported = RunTool(dir, {"export"});
    EXPECT_EQ(exported.exit_code, 0) << c.found << "\n" << Describe(exported);
    EXPECT_EQ(exported.out, bbslist_test::kHeader + "the old list\t\t\t\t\n");
    dir.Write("list.tsv", TenBoardsText());
    const RunResult imported = RunTool(dir, {"import", "list.tsv"});
    EXPECT_EQ(imported.exit_code, 0) << c.found << "\n" << Describe(imported);
    EXPECT_EQ(dir.Read(c.found).size(), kTenBoardsBytes) << c.found;
    std::vector<std::string> expected = c.lists;
    expected.push_back("list.tsv");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.Entries(), expected) << c.found;
  }
}

}  // namespace
