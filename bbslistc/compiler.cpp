#include "bbslistc/compiler.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <initializer_list>
#include <utility>

#include "bbslistc/fatal_report.h"
#include "bbslistc/file_error.h"
#include "bbslistc/line_reader.h"
#include "board/file_names.h"
#include "board/list_kind.h"
#include "board/record_blocks.h"
#include "console/posix/program_exit.h"

namespace bbslistc {

using board::FindEntry;
using board::kAnsiFlagName;
using board::kBbsListName;
using board::kFooterName;
using board::kHeaderName;
using board::kListingName;

namespace {

constexpr std::string_view kBannerTitle = "bbslist compiler v1.4";
constexpr std::string_view kBannerAuthor = "by thornvale warden of kvn";

constexpr std::string_view kBbsListMissing = "rminal error : BBSLIST.DAT not in current directory";
constexpr std::string_view kHeaderMissing = "ader file : HEADER.TXT not in current directory";
constexpr std::string_view kFooterMissing = "oter file : FOOTER.TXT not in current directory";

// The record file is opened for reading and writing, although nothing is
// written to it: a file that cannot be written counts as not opened.
constexpr int kBbsListAccess = O_RDWR;
constexpr int kReadAccess = O_RDONLY;
// Opens the listing, creating it when it does not exist, without changing
// one that does: the run empties it only after comparing it with the inputs.
constexpr int kListingAccess = O_WRONLY | O_CREAT;

std::uint8_t OpenErrorNumber(int err) {
  return console::ErrorNumberFor(err, console::FileOperation::kOpen);
}

}  // namespace

Compiler::Compiler(console::Console& console, const console::SignalFlags& signal_flags,
                   std::string directory)
    : console_(console), signal_flags_(signal_flags), directory_(std::move(directory)) {}

int Compiler::Run() {
  console_.StartConsole();
  mode_ = ListingMode::kPlain;
  try {
    if (const std::optional<std::uint8_t> failed = CheckInputs()) return *failed;
    WriteListing();
    ShowBanner();
    CloseFiles();
  } catch (const FileError& error) {
    // Any failure of a file operation but the checks' opens ends the run.
    return ReportFatalError(console_, error.number, error.where);
  }
  return console_.ExitProgram(console::kExitNormal);
}

std::optional<std::uint8_t> Compiler::CheckInputs() {
  bbs_list_path_ = FindEntry(directory_, kBbsListName);
  if (const std::uint8_t number = OpenBbsList()) {
    return ReportMissing('t', 'e', kBbsListMissing, number);
  }
  RefuseStreamOnto(bbs_list_);

  listing_path_ = FindEntry(directory_, kListingName);
  if (listing_.Open(listing_path_, kReadAccess) != 0) {
    if (const int err = listing_.Open(listing_path_, kListingAccess)) {
      throw FailedOperation(err, kLocListing, console::FileOperation::kCreate);
    }
  }
  listing_.Close();

  PosixFile ansi_flag(kLocAnsiFlag, &console_.cancellation_checks());
  if (ansi_flag.Open(FindEntry(directory_, kAnsiFlagName), kReadAccess) == 0) {
    mode_ = ListingMode::kAnsi;
  }

  header_path_ = FindEntry(directory_, kHeaderName);
  if (const int err = header_.Open(header_path_, kReadAccess)) {
    return ReportMissing('h', 'e', kHeaderMissing, OpenErrorNumber(err));
  }
  RefuseStreamOnto(header_);
  footer_path_ = FindEntry(directory_, kFooterName);
  if (const int err = footer_.Open(footer_path_, kReadAccess)) {
    return ReportMissing('f', 'o', kFooterMissing, OpenErrorNumber(err));
  }
  RefuseStreamOnto(footer_);
  return std::nullopt;
}

std::uint8_t Compiler::OpenBbsList() {
  // The end of the list is found by its size, which only a regular file
  // has: a FIFO or a device would read as an empty list. It counts as a
  // file that may not be opened, like a directory. Such a file is not even
  // opened (opening a device may act on it); the opened descriptor's own
  // kind has the last word.
  struct stat st {};
  if (::stat(bbs_list_path_.c_str(), &st) == 0 &&
      board::KindOfList(st.st_mode) != board::ListKind::kList) {
    return console::kErrorAccessDenied;
  }
  if (const int err = bbs_list_.Open(bbs_list_path_, kBbsListAccess)) return OpenErrorNumber(err);
  if (board::KindOfList(bbs_list_.mode()) != board::ListKind::kList) {
    bbs_list_.Close();
    return console::kErrorAccessDenied;
  }
  return 0;
}

void Compiler::WriteListing() {
  const auto open_for_run = [](PosixFile& file, const std::string& path, int flags,
                               std::uint16_t group, console::FileOperation operation) {
    if (const int err = file.Open(path, flags)) throw FailedOperation(err, group, operation);
  };
  if (const std::uint8_t number = OpenBbsList()) {
    throw FileError{number, ReportLocation(kLocBbsList, console::FileOperation::kOpen)};
  }
  open_for_run(footer_, footer_path_, kReadAccess, kLocFooter, console::FileOperation::kOpen);
  open_for_run(header_, header_path_, kReadAccess, kLocHeader, console::FileOperation::kOpen);
  open_for_run(listing_, listing_path_, kListingAccess, kLocListing,
               console::FileOperation::kCreate);
  // Every buffer of the run is taken before the listing is emptied, so
  // that a run short of memory ends with the old listing as it was.
  LineReader header(header_);
  LineReader footer(footer_);
  board::RecordBlocks blocks(bbs_list_);
  ListingWriter listing(listing_, mode_);
  CreateListing();

  try {
    CopyLines(header, listing);
    // The records are taken a read block at a time, straight from the
    // reader's buffer; a termination request is looked at between blocks.
    // Fewer than a whole record at the end is a read error (100), the
    // remainder never shown.
    while (!blocks.AtEnd()) {
      if (signal_flags_.TerminationPending()) throw console::ProgramExit{console::kExitBreak};
      const std::span<const std::uint8_t> records = blocks.Take();
      if (records.empty()) {
        throw FileError{console::kErrorDiskRead,
                        ReportLocation(kLocBbsList, console::FileOperation::kRead)};
      }
      listing.WriteBoards(records);
    }
    CopyLines(footer, listing);
    listing.WriteCredit();
    // The whole listing is on file before the banner says the run is done.
    listing.Flush();
  } catch (const FileError&) {
    // What was produced before the failure still reaches the file; the
    // failure reported is the first one.
    try {
      listing.Flush();
    } catch (const FileError&) {
    }
    throw;
  }
}

void Compiler::CreateListing() {
  // The descriptors compared are the ones read and written, so no change
  // of names after the comparison can make the listing an input again.
  for (const PosixFile* input : {&bbs_list_, &footer_, &header_}) {
    RefuseStreamOnto(*input);
    if (listing_.IsSameFileAs(*input)) {
      listing_.Close();
      throw FileError{kErrorListingIsAnInput,
                      ReportLocation(kLocListing, console::FileOperation::kCreate)};
    }
  }
  listing_.Truncate();
}

void Compiler::RefuseStreamOnto(const PosixFile& input) {
  for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) {
    if (input.IsFileOf(stream)) throw console::ProgramExit{kErrorStreamIsAnInput};
  }
}

void Compiler::CopyLines(LineReader& reader, ListingWriter& listing) {
  console::ShortString line;
  while (!reader.AtEnd()) {
    reader.ReadLine(line);
    listing.WriteLine(line.view());
  }
}

void Compiler::CloseFiles() {
  listing_.Close();
  bbs_list_.Close();
  footer_.Close();
  header_.Close();
}

void Compiler::ShowBanner() {
  console_.SetForeground(console::kLightGrey);
  console_.PutText(kBannerTitle);
  console_.NewLine();
  console_.PutText(kBannerAuthor);
  console_.NewLine();
}

std::uint8_t Compiler::ReportMissing(char first, char second, std::string_view rest,
                                     std::uint8_t number) {
  console_.SetForeground(console::kLightRed);
  console_.PutChar(static_cast<std::uint8_t>(first));
  console_.SetForeground(console::kRed);
  console_.PutChar(static_cast<std::uint8_t>(second));
  console_.SetForeground(console::kDarkGrey);
  console_.PutText(rest);
  console_.NewLine();
  ShowBanner();
  // A failed check is a failure: the exit code is the open's error number.
  return console_.ExitProgram(number);
}

}  // namespace bbslistc
