#include "console/render/control_sequences.h"

#include <cstdio>

namespace console {

void AppendNumber(int n, std::string& out) {
  char digits[12];
  const int len = std::snprintf(digits, sizeof digits, "%d", n);
  out.append(digits, static_cast<std::size_t>(len));
}

void AppendCsi(int n, char final, std::string& out) {
  out += kCsi;
  if (n != 1) AppendNumber(n, out);
  out.push_back(final);
}

}  // namespace console
