// A failed file operation that ends the run through the fatal error
// report: the error number and where it happened (which file, which
// operation).
#pragma once

#include <cstdint>

#include "bbslistc/report_location.h"
#include "console/posix/error_number.h"

namespace bbslistc {

// The listing is one of the files the run reads (a symbolic or hard link
// joins their names): emptying it would destroy that input, or have the run
// read its own growing output. DOS's number for a sharing violation.
inline constexpr std::uint8_t kErrorListingIsAnInput = 32;
// Standard output or error is one of the files the run reads ("bbslistc >>
// BBSLIST.DAT"): the banner, an error line or the fatal report would go
// into that input. The same sharing violation, ended without a word, since
// every word would be written there.
inline constexpr std::uint8_t kErrorStreamIsAnInput = 32;

struct FileError {
  std::uint8_t number;
  console::ErrorLocation where;
};

// The failure of operation on the file of file_group with errno value err.
inline FileError FailedOperation(int err, std::uint16_t file_group,
                                 console::FileOperation operation) {
  return {console::ErrorNumberFor(err, operation), ReportLocation(file_group, operation)};
}

}  // namespace bbslistc
