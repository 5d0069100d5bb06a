/*
 * Turns a failed file operation's number and place into one line of text and sends it through the
 * console.
 */
#include "bbslistc/fatal_report.h"

#include <cstdio>

namespace bbslistc {

// Number 5 at file 0x12, operation 0x3 gives "Runtime error 005 at 0012:0003."
std::string FatalErrorReport(std::uint8_t number, console::ErrorLocation where) {
  char text[64];
  // At most 35 characters: it always fits.
  (void)std::snprintf(text, sizeof text, "Runtime error %03u at %04X:%04X.\r\n", unsigned{number},
                      unsigned{where.file}, unsigned{where.operation});
  return text;
}

std::uint8_t ReportFatalError(console::Console& console, std::uint8_t number,
                              console::ErrorLocation where) {
  console.WriteStandardOutput(FatalErrorReport(number, where));
  // Compiler::Run returns this directly, without going through ExitProgram.
  return number;
}

}  // namespace bbslistc
