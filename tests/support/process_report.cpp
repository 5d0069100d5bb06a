#include "tests/support/process_report.h"

#include <cstdio>

namespace test_support {

namespace {

constexpr std::size_t kTailBytes = 400;

}  // namespace

std::string Escaped(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0x1B) {
      out += "\\e";
    } else if (byte < 0x20 || byte >= 0x7F || byte == '\\') {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string Report(PtyProcess& process) {
  std::string out = "\n--- program ";
  if (process.Running()) {
    out += "still running";
  } else {
    out += "ended, exit code " + std::to_string(process.Wait());
  }
  const VtermScreen& screen = process.screen();
  out += "; cursor at column " + std::to_string(screen.CursorColumn()) + ", row " +
         std::to_string(screen.CursorRow()) + (screen.CursorVisible() ? ", shown" : ", hidden");
  out += "\n--- screen:\n" + screen.Text();
  const std::string& raw = process.output();
  const std::size_t from = raw.size() > kTailBytes ? raw.size() - kTailBytes : 0;
  out += "\n--- last " + std::to_string(raw.size() - from) + " of " + std::to_string(raw.size()) +
         " bytes written:\n" + Escaped(std::string_view(raw).substr(from)) + "\n";
  return out;
}

}  // namespace test_support
