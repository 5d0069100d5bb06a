// The fatal error report that ends a run after a failed file operation:
// "Runtime error NNN at FFFF:OOOO." and CR LF on standard output, the
// error number as three decimal digits and the place (report_location.h)
// as two groups of four hexadecimal digits.
#pragma once

#include <cstdint>
#include <string>

#include "console/console.h"
#include "console/posix/error_number.h"

namespace bbslistc {

// The report's text, CR LF included.
std::string FatalErrorReport(std::uint8_t number, console::ErrorLocation where);

// The report written after everything shown so far; returns number, the
// exit code.
[[nodiscard]] std::uint8_t ReportFatalError(console::Console& console, std::uint8_t number,
                                            console::ErrorLocation where);

}  // namespace bbslistc
