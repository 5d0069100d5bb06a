// A failed file operation that ends the run through the fatal error
// report: the error number and where it happened (which file, which
// operation).
#pragma once

#include <cstdint>

#include "console/posix/error_number.h"

namespace bbslistc {

// The listing is one of the files the run reads (a symbolic or hard link
// joins their names): emptying it would destroy that input, or have the run
// read its own growing output. DOS's number for a sharing violation.
inline constexpr std::uint8_t kErrorListingIsAnInput = 32;

struct FileError {
  std::uint8_t number;
  console::ErrorLocation where;
};

}  // namespace bbslistc
