// Fixtures for the tests of the list compiler, of the board list tool and
// of the ways out: a temporary board directory with real files, records
// built field by field, and runs of the built program.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/listing/reference_listing.h"
#include "tests/support/pty_process.h"
#include "tests/support/scratch_dir.h"

namespace bbslistc_test {

// A fresh directory under TMPDIR (or /tmp), open to every user so that a
// child switched to the unprivileged user can work in it; removed with
// everything in it at the end. Entries are written and read by name.
class BoardDir : public test_support::ScratchDir {
 public:
  BoardDir();

  // The usual inputs: the records, an empty header and footer, ANSI.FLG
  // when ansi.
  void WriteInputs(std::string_view records, bool ansi) const;
  // A second name for the file at existing_path (a hard link).
  void HardLink(std::string_view name, const std::string& existing_path) const;
  void MakeFifo(std::string_view name) const;
};

// One 243-byte record. Each field gets its length byte and characters;
// the rest of its room is filled with stale bytes that must never show.
struct Fields {
  std::string board_name, plus_o, number, info, added_by;
};
std::string Record(const Fields& fields, char stale = '#');
// bytes in order, spread over the fields of as many records as they need,
// each field filled to its capacity (the last record's fields as far as
// the bytes go).
std::vector<Fields> FieldsHolding(std::string_view bytes);
// A record with the given raw length bytes and every other byte filler.
std::string RecordWithLengths(const unsigned char (&lengths)[5], char filler);

// count records with values of every length up to their field's capacity,
// and every fiftieth one with damaged length bytes (larger than the room).
std::vector<std::string> VariedRecords(int count);

// What a run without a terminal writes on the console.
inline const std::string kBanner = "bbslist compiler v1.4\nby thornvale warden of kvn\n";
inline const std::string kBbsListError = "terminal error : BBSLIST.DAT not in current directory\n";
inline const std::string kHeaderError = "header file : HEADER.TXT not in current directory\n";
inline const std::string kFooterError = "footer file : FOOTER.TXT not in current directory\n";
// Console text with its line breaks as plain LFs.
std::string ConsoleText(const std::string& out);

// The built bbslistc, run without a terminal in the given directory.
test_support::RunResult RunCompiler(const BoardDir& dir, bool unprivileged = false);

// A golden listing from tests/bbslistc/golden.
std::string Golden(std::string_view name);

// True when the child can be made unprivileged, or the tests already run
// as an ordinary user (who meets permissions as such anyway).
bool CanTestPermissions();
bool RunningAsRoot();

}  // namespace bbslistc_test
