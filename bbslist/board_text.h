// What the list compiler will make of a board's HEADER.TXT or FOOTER.TXT,
// found before a caller sees it: the text is fed in blocks as it is read
// and the findings come at its end.
//
// Lines are counted as an editor shows them: a line ends at CR LF, CR or
// LF. The compiler ends a line only at CR (CR LF as DOS writes it), so
// every LF without a CR before it is a line end the compiler does not
// see; it cuts a line at 255 characters; a Ctrl-Z ends the text (nothing
// after it is read, here either).
//
// The width of a line is the columns it reaches on an 80-column display,
// measured on the part the compiler keeps: every character takes one
// column and a tab runs to the next stop of every 8 columns, as terminals
// and the DOS console set them. On the ANSI listing an escape sequence
// takes none, but its cursor moves count (forward, back, to a column, to
// a position, save and restore), held inside the 80 columns as a display
// holds them; a backspace goes back one. On the plain listing the bytes
// of a sequence are characters like any other.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace bbslist {

// A line, counted from 1, and what was measured of it.
struct LineMeasure {
  std::size_t line;
  std::size_t amount;  // characters, or columns
};

struct BoardTextFindings {
  std::size_t lf_alone = 0;             // line ends that are an LF without a CR
  std::vector<LineMeasure> long_lines;  // more characters than the compiler keeps
  std::vector<LineMeasure> wide_lines;  // wider than the display
  bool has_escape = false;              // an ESC byte the compiler keeps
};

class BoardTextScan {
 public:
  static constexpr std::size_t kKeptCharacters = 255;
  static constexpr std::size_t kDisplayColumns = 80;

  explicit BoardTextScan(bool ansi_listing) : ansi_(ansi_listing) {}

  void Feed(std::string_view bytes);
  // The findings, the last line's included.
  const BoardTextFindings& Finish();

 private:
  void Take(char c);
  void Measure(char c);
  void EndLine();

  enum class Escape { kNone, kStarted, kControlSequence };

  bool ansi_;
  bool ended_ = false;     // a Ctrl-Z was read
  bool after_cr_ = false;  // the last byte was a CR
  std::size_t line_ = 1;
  std::size_t characters_ = 0;  // of the line so far
  std::size_t column_ = 0;      // where the next character goes
  std::size_t saved_column_ = 0;
  std::size_t widest_ = 0;  // the columns reached so far
  Escape escape_ = Escape::kNone;
  // The parameters of the control sequence being read: the first two
  // numbers (a missing one 0).
  std::size_t parameters_[2] = {0, 0};
  std::size_t parameter_ = 0;
  BoardTextFindings findings_;
};

}  // namespace bbslist
