// A failed file operation that ends the run through the fatal error
// report: the error number and where it happened (which file, which
// operation).
#pragma once

#include <cstdint>

#include "console/posix/error_number.h"

namespace bbslistc {

struct FileError {
  std::uint8_t number;
  console::ErrorLocation where;
};

}  // namespace bbslistc
