// One run of the list compiler: the input checks, the listing written from
// HEADER.TXT, the records of BBSLIST.DAT and FOOTER.TXT, the banner, the
// closing of the files. The run returns its exit code; only a break or a
// termination request unwinds it (console::ProgramExit).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bbslistc/file_error.h"
#include "bbslistc/line_reader.h"
#include "bbslistc/listing_writer.h"
#include "bbslistc/posix_file.h"
#include "console/console.h"
#include "console/platform/signal_flags.h"

namespace bbslistc {

class Compiler {
 public:
  // directory: where the five files are looked for (the working directory
  // in the program; a test's own directory in tests). signal_flags: the
  // program's, looked at between the record blocks.
  Compiler(console::Console& console, const console::SignalFlags& signal_flags,
           std::string directory = ".");

  // The exit code: 0, a failed check's error number, or the number of
  // the fatal error report.
  int Run();

  ListingMode mode() const { return mode_; }

 private:
  // The ordered checks: nothing when every required input opened, else
  // the exit code of the failed check's report.
  std::optional<std::uint8_t> CheckInputs();
  // Opens the record file: 0, or the error number of the failed open.
  std::uint8_t OpenBbsList();
  // The inputs opened again and the listing created anew, then written;
  // on a failure what was produced so far is written out first.
  void WriteListing();
  // Opens the listing for the run and empties it, once it is known to be
  // none of the open inputs.
  void CreateListing();
  // Ends the run silently (kErrorStreamIsAnInput) when standard output or
  // error is the open input, before anything can be written into it.
  static void RefuseStreamOnto(const PosixFile& input);
  static void CopyLines(LineReader& reader, ListingWriter& listing);
  void CloseFiles();
  void ShowBanner();
  // The error line of a failed check and the banner; returns the exit
  // code, the failed open's error number.
  std::uint8_t ReportMissing(char first, char second, std::string_view rest, std::uint8_t number);

  console::Console& console_;
  const console::SignalFlags& signal_flags_;
  std::string directory_;
  ListingMode mode_ = ListingMode::kPlain;

  std::string bbs_list_path_;
  std::string listing_path_;
  std::string header_path_;
  std::string footer_path_;
  // A signal that comes while one of them waits is examined by the console.
  PosixFile bbs_list_{kLocBbsList, &console_.cancellation_checks()};
  PosixFile listing_{kLocListing, &console_.cancellation_checks()};
  PosixFile header_{kLocHeader, &console_.cancellation_checks()};
  PosixFile footer_{kLocFooter, &console_.cancellation_checks()};
};

}  // namespace bbslistc
