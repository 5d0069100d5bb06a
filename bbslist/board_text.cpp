/*
 * Measures a text one byte at a time, with all state kept in members, so a line or an escape
 * sequence may be split between blocks. Feed hands each byte to Take, which handles line ends and
 * the Ctrl-Z, counts characters and passes on those within the kept part. Measure moves a column
 * as a display's cursor would move, and EndLine turns the line's counts into findings and resets
 * them.
 */
#include "bbslist/board_text.h"

#include <algorithm>
#include <cstdint>

#include "console/model/control_chars.h"

namespace bbslist {

namespace {

constexpr char kCr = static_cast<char>(console::kCarriageReturn);
constexpr char kLf = static_cast<char>(console::kLineFeed);
constexpr char kTab = static_cast<char>(console::kTab);
constexpr char kBackspace = static_cast<char>(console::kBackspace);
constexpr char kEsc = static_cast<char>(console::kEscape);
constexpr char kEndOfFileMark = 0x1A;  // Ctrl-Z, as the list compiler reads it
constexpr char kControlSequenceIntroducer = '[';
constexpr std::size_t kTabStop = 8;
constexpr std::size_t kLargestParameter = 9999;  // more moves no further on 80 columns

// The bytes of a control sequence (ECMA-48): parameters, intermediates,
// then the final byte that names it.
bool IsParameter(char c) { return c >= 0x30 && c <= 0x3F; }
bool IsIntermediate(char c) { return c >= 0x20 && c <= 0x2F; }
bool IsFinal(char c) { return c >= 0x40 && c <= 0x7E; }

}  // namespace

void BoardTextScan::Feed(std::string_view bytes) {
  for (char c : bytes) {
    if (ended_) return;
    Take(c);
  }
}

void BoardTextScan::Take(char c) {
  // The mark does not end the line: characters before it stay counted until Finish closes the
  // line. ended_ stays set, so later blocks are ignored too.
  if (c == kEndOfFileMark) {
    ended_ = true;
    return;
  }
  if (c == kLf && after_cr_) {  // the LF of CR LF
    // Cleared so that only one LF belongs to a CR: CR LF LF makes two line ends, and the second
    // counts as an LF alone.
    after_cr_ = false;
    return;
  }
  after_cr_ = c == kCr;
  if (c == kCr || c == kLf) {
    if (c == kLf) ++findings_.lf_alone;
    EndLine();
    return;
  }
  // Characters past the 255th still count towards the length but are not measured. A line of 300
  // is reported as 300 characters, while its width and escapes come from the first 255.
  if (++characters_ > kKeptCharacters) return;
  if (c == kEsc) findings_.has_escape = true;
  Measure(c);
}

void BoardTextScan::Measure(char c) {
  // Columns count from 0, so this is 79. Cursor moves and tabs are held there; only a printed
  // character can take the column further, which is how a line becomes too wide.
  const std::size_t last = kDisplayColumns - 1;
  if (ansi_ && escape_ == Escape::kStarted) {
    // Any byte other than '[' is swallowed together with its ESC and takes no column.
    escape_ = c == kControlSequenceIntroducer ? Escape::kControlSequence : Escape::kNone;
    parameters_[0] = parameters_[1] = 0;
    parameter_ = 0;
    return;
  }
  if (ansi_ && escape_ == Escape::kControlSequence) {
    if (c >= '0' && c <= '9') {
      if (parameter_ < 2) {
        std::size_t& p = parameters_[parameter_];
        // Held at the limit after each digit, so a long run of digits cannot overflow. "12;40"
        // leaves 12 and 40; a third number is skipped.
        p = std::min(p * 10 + static_cast<std::size_t>(c - '0'), kLargestParameter);
      }
    } else if (c == ';') {
      ++parameter_;
    } else if (IsParameter(c) || IsIntermediate(c)) {
      // private markers and intermediates move nothing
    } else {
      escape_ = Escape::kNone;
      if (!IsFinal(c)) return;
      // A missing or zero count means 1, so ESC[C moves one column as ESC[1C does.
      const std::size_t n = std::max<std::size_t>(parameters_[0], 1);
      switch (c) {
        case 'C':  // CUF
          column_ = std::min(column_ + n, last);
          break;
        case 'D':  // CUB
          column_ = column_ > n ? column_ - n : 0;
          break;
        case 'G':  // CHA
          column_ = std::min(n - 1, last);
          break;
        case 'H':  // CUP
        case 'f':  // HVP
          // Positions count from 1 and the column is the second number: ESC[5;20H gives column 19,
          // and ESC[H gives 0.
          column_ = std::min(std::max<std::size_t>(parameters_[1], 1) - 1, last);
          break;
        case 's':  // save the cursor
          saved_column_ = column_;
          break;
        case 'u':  // restore it
          column_ = saved_column_;
          break;
        default:  // colours, erasing, rows: no column
          break;
      }
    }
    return;
  }
  if (ansi_ && c == kEsc) {
    escape_ = Escape::kStarted;
    return;
  }
  if (ansi_ && c == kBackspace) {
    if (column_ > 0) --column_;
    return;
  }
  if (c == kTab) {
    // From column 3 a tab goes to 8, from 8 to 16, and from 76 to 79 instead of 80.
    column_ = std::min((column_ / kTabStop + 1) * kTabStop, last);
    return;
  }
  ++column_;
  // Only printed characters widen the line. After a move to column 79, one character reaches 80,
  // which still fits; the next reaches 81 and is reported.
  widest_ = std::max(widest_, column_);
}

void BoardTextScan::EndLine() {
  if (characters_ > kKeptCharacters) findings_.long_lines.push_back({line_, characters_});
  if (widest_ > kDisplayColumns) findings_.wide_lines.push_back({line_, widest_});
  ++line_;
  characters_ = column_ = saved_column_ = widest_ = 0;
  // A sequence left unfinished at the line end is dropped, so it cannot swallow the start of the
  // next line.
  escape_ = Escape::kNone;
}

const BoardTextFindings& BoardTextScan::Finish() {
  // A text that ends with a line end has no characters pending, so no empty extra line is
  // measured.
  if (characters_ > 0) EndLine();
  return findings_;
}

}  // namespace bbslist
