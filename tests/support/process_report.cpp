/*
 * Makes raw bytes and a child's state readable in the message of a failed assertion.
 */
#include "tests/support/process_report.h"

#include <cstdio>

namespace test_support {

std::string Escaped(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    // The backslash is escaped too, as \x5C, so that a literal "\x41" cannot be mistaken for an
    // escaped byte.
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      out.push_back(c);
    } else {
      char hex[8];
      (void)std::snprintf(hex, sizeof hex, "\\x%02X", byte);  // four characters: it always fits
      out += hex;
    }
  }
  return out;
}

std::string Report(PtyProcess& process) {
  std::string out(1, '\n');
  out += process.Describe();
  return out;
}

}  // namespace test_support
