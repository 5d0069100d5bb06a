/*
 * Stands between a program's output and a VtermScreen and rewrites what the Linux console reads
 * differently. Feed joins new bytes to those kept back, takes palette escapes into palette_,
 * passes colour sequences through LinuxSgr and copies the rest. The rendition and the palette live
 * on between calls, so one feed must see the whole output of a terminal in order.
 */
#include "tests/support/linux_console.h"

#include <cctype>
#include <cstdint>

namespace test_support {

namespace {

constexpr char kEsc = '\x1b';
constexpr std::size_t kPaletteDigits = 7;  // n rr gg bb
constexpr int kFirstBright = 90;
constexpr int kFirstBrightBackground = 100;
constexpr int kBrightOffset = 60;  // 90-97 and 100-107 to 30-37 and 40-47

// The character must be a hexadecimal digit, of either case: 'b' and 'B' both give 11.
int HexValue(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0
             ? c - '0'
             : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
}

}  // namespace

LinuxConsoleFeed::LinuxConsoleFeed(VtermScreen& screen)
    : screen_(screen), palette_(kVgaColoursAnsiOrder) {
  screen_.SetAnsiPalette(palette_);
}

std::string LinuxConsoleFeed::LinuxSgr(std::string_view parameters) {
  constexpr int kDefaultForeground = 7;  // the console's default colour, made bright by bold
  std::size_t at = 0;
  while (true) {
    const std::size_t end = std::min(parameters.find(';', at), parameters.size());
    int value = 0;
    // An empty parameter stays 0, so "ESC [ m" is a reset, and so is the part after the last
    // semicolon in "1;".
    for (char c : parameters.substr(at, end - at)) value = value * 10 + (c - '0');
    // 94 becomes 34 and sets bold; 104 becomes 44 and leaves bold as it was.
    if (value >= kFirstBright && value < kFirstBrightBackground + 8) {
      if (value < kFirstBrightBackground) bold_ = true;
      value -= kBrightOffset;
    }
    if (value == 0) {
      foreground_ = kDefault;
      background_ = kDefault;
      bold_ = false;
      blink_ = false;
    } else if (value == 1) {
      bold_ = true;
    } else if (value == 22) {
      bold_ = false;
    } else if (value == 5) {
      blink_ = true;
    } else if (value == 25) {
      blink_ = false;
    } else if (value >= 30 && value <= 37) {
      foreground_ = value - 30;
    } else if (value >= 40 && value <= 47) {
      background_ = value - 40;
    } else if (value == 39) {
      foreground_ = kDefault;
    } else if (value == 49) {
      background_ = kDefault;
    }
    if (end >= parameters.size()) break;
    at = end + 1;
  }
  // The default colours stay the terminal's own, unless bold brightens them.
  std::string sgr = "\x1b[0";
  auto add = [&sgr](int parameter) {
    sgr.push_back(';');
    sgr += std::to_string(parameter);
  };
  // The sequence starts with 0 and so states the whole rendition, whatever the screen held. "1;34"
  // gives "0;94", a later "31" alone gives "0;91" as bold stays on, and bold without a colour
  // gives 97.
  if (foreground_ != kDefault || bold_) {
    add((bold_ ? kFirstBright : 30) + (foreground_ == kDefault ? kDefaultForeground : foreground_));
  }
  if (background_ != kDefault) add(40 + background_);
  if (blink_) add(5);
  sgr.push_back('m');
  return sgr;
}

void LinuxConsoleFeed::Feed(std::string_view bytes) {
  pending_ += bytes;
  std::string plain;
  std::size_t i = 0;
  // A reference, not a copy, so pending_ must stay unchanged until the loop is over.
  const std::string& in = pending_;
  bool changed = false;
  while (i < in.size()) {
    if (in[i] != kEsc) {
      plain.push_back(in[i++]);
      continue;
    }
    if (i + 1 >= in.size()) break;  // cut: wait for more
    if (in[i + 1] == ']') {
      if (i + 2 >= in.size()) break;
      if (in[i + 2] == 'R') {
        palette_ = kVgaColoursAnsiOrder;
        ++resets_;
        changed = true;
        i += 3;
        continue;
      }
      if (in[i + 2] == 'P') {
        // The whole escape is ten bytes. Breaking off leaves i on the ESC, so the erase below
        // keeps the cut sequence from its start.
        if (i + 3 + kPaletteDigits > in.size()) break;
        const std::string_view d(in.data() + i + 3, kPaletteDigits);
        auto component = [&d](std::size_t k) {
          return static_cast<std::uint8_t>(HexValue(d[k]) * 16 + HexValue(d[k + 1]));
        };
        // With the digits "1AA5500", entry 1 becomes red 0xAA, green 0x55, blue 0.
        palette_[static_cast<std::size_t>(HexValue(d[0]))] =
            Rgb{component(1), component(3), component(5)};
        ++entries_set_;
        changed = true;
        i += 3 + kPaletteDigits;
        continue;
      }
    }
    if (in[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < in.size() && (in[end] < 0x40 || in[end] > 0x7E)) ++end;
      if (end >= in.size()) break;
      const std::string_view parameters(in.data() + i + 2, end - i - 2);
      if (in[end] == 'm' && (parameters.empty() || parameters[0] != '?')) {
        plain += LinuxSgr(parameters);
      } else {
        plain.append(in, i, end + 1 - i);
      }
      i = end + 1;
      continue;
    }
    // Of another escape only the ESC is copied here; its remaining bytes follow as ordinary ones.
    plain.push_back(in[i++]);
  }
  pending_.erase(0, i);
  screen_.Feed(plain);
  // Set once, after the text, since cells already drawn must take the new colours too.
  if (changed) screen_.SetAnsiPalette(palette_);
}

}  // namespace test_support
