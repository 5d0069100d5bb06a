// The Linux console's own escapes, for a VtermScreen that libvterm would
// read otherwise: ESC ] P n rrggbb sets palette entry n (ANSI order), and
// ESC ] R puts back the kernel's default palette (the VGA colours); both
// are taken here and given to the screen as its ANSI palette, so that
// every cell drawn in colour n shows the entry as it is now, as the
// console shows it. SGR sequences are read as the kernel reads them (90-97
// set bold with colour 30-37, and 30-37 leave bold on; bold is the bright
// colour; 100-107 are 40-47) and handed on as the colours they make, in
// full; the console's default colours stand for themselves.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "tests/support/vterm_screen.h"

namespace test_support {

class LinuxConsoleFeed {
 public:
  // The screen takes the VGA palette.
  explicit LinuxConsoleFeed(VtermScreen& screen);

  // Bytes as the console receives them; a sequence cut at the end is
  // kept for the next call.
  void Feed(std::string_view bytes);

  const std::array<Rgb, 16>& palette() const { return palette_; }
  int entries_set() const { return entries_set_; }
  int resets() const { return resets_; }

 private:
  // Takes the SGR parameters as the kernel does; returns the SGR sequence
  // of the colours they make.
  std::string LinuxSgr(std::string_view parameters);

  VtermScreen& screen_;
  std::string pending_;
  std::array<Rgb, 16> palette_;
  int entries_set_ = 0;
  int resets_ = 0;
  // The kernel's rendition, colours in ANSI order 0-7 or the default.
  static constexpr int kDefault = -1;
  int foreground_ = kDefault;
  int background_ = kDefault;
  bool bold_ = false;
  bool blink_ = false;
};

}  // namespace test_support
