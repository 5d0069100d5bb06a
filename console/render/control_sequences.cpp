/*
 * Appends decimal numbers and CSI sequences to the caller's string.
 */
#include "console/render/control_sequences.h"

#include <charconv>

namespace console {

void AppendNumber(int n, std::string& out) {
  // Eleven characters hold any 32-bit int, sign included; to_chars writes no terminator.
  char digits[12];
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, n);
  out.append(digits, end.ptr);
}

void AppendCsi(int n, char final, std::string& out) {
  out += kCsi;
  if (n != 1) AppendNumber(n, out);
  out.push_back(final);
}

}  // namespace console
