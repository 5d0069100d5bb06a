// Carries out one captured control sequence ("[" ... command character,
// the escape character already taken off) on the console: relative cursor
// moves, cursor position, saving and restoring the position, clearing to
// the end of the line and graphic rendition. The rendition state lives
// here: bold and blink (cleared by the writer at every call), the per-
// sequence parameter flags, the ANSI colour given last and the saved
// cursor position (both kept for the whole run).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "console/console.h"
#include "console/model/short_string.h"

namespace quickkeys::coded_text {

class AnsiInterpreter {
 public:
  explicit AnsiInterpreter(console::Console& console);

  // seq: "[" parameters command; any bytes are accepted.
  void ExecAnsi(const console::ShortString& seq);
  // One graphic-rendition parameter (0-99 as called by ExecAnsi).
  void ApplySgr(std::int16_t p);
  // Bold and blink off; the console's attribute stays as it is.
  void ResetRendition();

  bool sgr_bold() const { return sgr_bold_; }
  bool sgr_blink() const { return sgr_blink_; }
  std::uint8_t ansi_colour() const { return ansi_colour_; }
  std::uint8_t saved_column() const { return saved_column_; }
  std::uint8_t saved_row() const { return saved_row_; }

 private:
  void MoveRelative(std::uint8_t command, const console::ShortString& seq);
  void PositionCursor(const console::ShortString& seq);
  void GraphicRendition(const console::ShortString& seq);
  // The foreground for an ANSI colour index under the given bold and blink.
  void SetAnsiForeground(bool bright, bool blink);

  console::Console& console_;
  bool sgr_bold_ = false;
  bool sgr_blink_ = false;
  // Per sequence: off between "m"/"J" sequences.
  bool sgr_reset_ = false;             // parameter 0 seen
  bool sgr_touched_ = false;           // one of 0, 2, 5, 30-37, 40-47 seen
  bool sgr_colour_given_ = false;      // one of 30-37 seen
  bool sgr_background_given_ = false;  // one of 40-47 seen
  // 0-7; 0 before any colour parameter, 7 after a reset.
  std::uint8_t ansi_colour_ = 0;
  // 0, 0 until the first "s": restoring then moves nothing.
  std::uint8_t saved_column_ = 0;
  std::uint8_t saved_row_ = 0;
};

}  // namespace quickkeys::coded_text
