#include "quickkeys/coded_text/ansi_interpreter.h"

#include "console/model/colour_order.h"
#include "console/model/text_mode.h"

namespace quickkeys::coded_text {

namespace {

// The fixed screen bounds of the relative moves.
using console::kColumns;
using console::kRows;

// Commands of a captured sequence (its last character).
constexpr std::uint8_t kCursorUp = 'A';           // CUU
constexpr std::uint8_t kCursorDown = 'B';         // CUD
constexpr std::uint8_t kCursorRight = 'C';        // CUF
constexpr std::uint8_t kCursorLeft = 'D';         // CUB
constexpr std::uint8_t kCursorPosition = 'H';     // CUP
constexpr std::uint8_t kCursorPositionAlt = 'f';  // HVP
constexpr std::uint8_t kEraseScreen = 'J';        // taken as graphic rendition
constexpr std::uint8_t kEraseLine = 'K';          // EL
constexpr std::uint8_t kEraseLineAlt = 'k';
constexpr std::uint8_t kRendition = 'm';  // SGR
constexpr std::uint8_t kSavePosition = 's';
constexpr std::uint8_t kRestorePosition = 'u';

// Graphic-rendition parameters.
constexpr std::int16_t kSgrReset = 0;
constexpr std::int16_t kSgrBold = 1;
constexpr std::int16_t kSgrClearScreen = 2;
constexpr std::int16_t kSgrBlink = 5;
constexpr std::int16_t kSgrForegroundFirst = 30;
constexpr std::int16_t kSgrForegroundLast = 37;
constexpr std::int16_t kSgrBackgroundFirst = 40;
constexpr std::int16_t kSgrBackgroundLast = 47;

// Added to a colour to ask SetForeground for it with blink.
constexpr int kWithBlink = 128;
constexpr std::uint8_t kAnsiWhite = 7;

// The position of the first parameter: position 1 holds the "[".
constexpr std::size_t kFirstParameter = 2;

// The character at a 1-based position, or 0 (not a digit) past either end.
std::uint8_t At(const console::ShortString& seq, std::size_t position) {
  return position >= 1 && position <= seq.size() ? seq[position - 1] : 0;
}

bool IsDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }
int DigitValue(std::uint8_t c) { return c - '0'; }

// A number of at most two digits at a 1-based position.
struct Number {
  int value = 0;
  std::size_t digits = 0;  // 0: no number there
};

Number ReadNumber(const console::ShortString& seq, std::size_t position) {
  Number n;
  if (!IsDigit(At(seq, position))) return n;
  n.value = DigitValue(At(seq, position));
  n.digits = 1;
  if (IsDigit(At(seq, position + 1))) {
    n.value = 10 * n.value + DigitValue(At(seq, position + 1));
    n.digits = 2;
  }
  return n;
}

int NumberOr(Number n, int fallback) { return n.digits == 0 ? fallback : n.value; }

}  // namespace

AnsiInterpreter::AnsiInterpreter(console::Console& console) : console_(console) {}

void AnsiInterpreter::ExecAnsi(const console::ShortString& seq) {
  const std::uint8_t command = seq.empty() ? 0 : seq[seq.size() - 1];
  switch (command) {
    case kEraseLine:
    case kEraseLineAlt:
      console_.ClearToLineEnd();
      break;
    case kSavePosition:
      saved_column_ = console_.CursorColumn();
      saved_row_ = console_.CursorRow();
      break;
    case kRestorePosition:
      console_.MoveCursor(saved_column_, saved_row_);
      break;
    case kRendition:
    case kEraseScreen:
      GraphicRendition(seq);
      break;
    case kCursorUp:
    case kCursorDown:
    case kCursorRight:
    case kCursorLeft:
      MoveRelative(command, seq);
      break;
    case kCursorPosition:
    case kCursorPositionAlt:
      PositionCursor(seq);
      break;
    default:
      // Not understood: shown as text, "[" and command character included.
      console_.PutText(seq);
      console_.NewLine();
      break;
  }
}

// A move that would leave the screen is dropped whole, not stopped at the edge.
void AnsiInterpreter::MoveRelative(std::uint8_t command, const console::ShortString& seq) {
  const int n = NumberOr(ReadNumber(seq, kFirstParameter), 1);
  const int column = console_.CursorColumn();
  const int row = console_.CursorRow();
  switch (command) {
    case kCursorUp:
      if (row - n >= 1)
        console_.MoveCursor(static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row - n));
      break;
    case kCursorDown:
      if (row + n <= kRows)
        console_.MoveCursor(static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row + n));
      break;
    case kCursorRight:
      if (column + n <= kColumns)
        console_.MoveCursor(static_cast<std::uint8_t>(column + n), static_cast<std::uint8_t>(row));
      break;
    default:  // kCursorLeft
      if (column - n >= 1)
        console_.MoveCursor(static_cast<std::uint8_t>(column - n), static_cast<std::uint8_t>(row));
      break;
  }
}

// Row, then exactly one separator of any kind, then the column; a missing
// number is 1. The console ignores a position off the screen.
void AnsiInterpreter::PositionCursor(const console::ShortString& seq) {
  const Number row = ReadNumber(seq, kFirstParameter);
  const std::size_t p = kFirstParameter + row.digits + 1;
  const int column = p < seq.size() ? NumberOr(ReadNumber(seq, p), 1) : 1;
  console_.MoveCursor(static_cast<std::uint8_t>(column),
                      static_cast<std::uint8_t>(NumberOr(row, 1)));
}

// Parameters of up to two digits, separated by any single non-digit; a run
// of more digits is read in pairs from the left. Then the reset, bold and
// blink rules, in this order.
void AnsiInterpreter::GraphicRendition(const console::ShortString& seq) {
  // A number takes two positions: one digit and its separator, or two
  // digits (a third is read as the next number's first).
  constexpr std::size_t kNumberAndSeparator = 2;
  std::size_t p = kFirstParameter;
  do {
    const Number n = ReadNumber(seq, p);
    if (n.digits == 0) {
      ++p;
      continue;
    }
    ApplySgr(static_cast<std::int16_t>(n.value));
    p += kNumberAndSeparator;
  } while (p < seq.size());

  if (sgr_reset_) {
    if (!sgr_colour_given_ && !sgr_background_given_) {
      console_.SetForeground(console::kLightGrey);
      console_.SetBackground(console::kBlack);
      ansi_colour_ = kAnsiWhite;
    }
    if (sgr_background_given_ && !sgr_colour_given_) {
      console_.SetForeground(console::kLightGrey);
      ansi_colour_ = kAnsiWhite;
    }
    if (sgr_blink_ && !sgr_colour_given_) SetAnsiForeground(false, true);
    if (sgr_colour_given_ && !sgr_background_given_) console_.SetBackground(console::kBlack);
  }
  if (!sgr_touched_) SetAnsiForeground(true, false);
  // Replaces the blinking foreground of the reset rules: bold wins.
  if (sgr_bold_ && !sgr_colour_given_) SetAnsiForeground(true, false);

  sgr_reset_ = false;
  sgr_touched_ = false;
  sgr_colour_given_ = false;
  sgr_background_given_ = false;
}

void AnsiInterpreter::ApplySgr(std::int16_t p) {
  if (p == kSgrReset) {
    sgr_reset_ = true;
    sgr_touched_ = true;
    sgr_bold_ = false;
    sgr_blink_ = false;
  } else if (p == kSgrBold) {
    sgr_bold_ = true;
  } else if (p == kSgrClearScreen) {
    console_.ClearScreen();
    sgr_touched_ = true;
  } else if (p == kSgrBlink) {
    sgr_blink_ = true;
    sgr_touched_ = true;
  } else if (p >= kSgrForegroundFirst && p <= kSgrForegroundLast) {
    sgr_touched_ = true;
    sgr_colour_given_ = true;
    ansi_colour_ = static_cast<std::uint8_t>(p - kSgrForegroundFirst);
    SetAnsiForeground(sgr_bold_, sgr_blink_);
  } else if (p >= kSgrBackgroundFirst && p <= kSgrBackgroundLast) {
    sgr_touched_ = true;
    sgr_background_given_ = true;
    console_.SetBackground(
        console::SwapColourOrder(static_cast<std::uint8_t>(p - kSgrBackgroundFirst)));
  }
}

void AnsiInterpreter::ResetRendition() {
  sgr_bold_ = false;
  sgr_blink_ = false;
}

void AnsiInterpreter::SetAnsiForeground(bool bright, bool blink) {
  const int colour =
      console::SwapColourOrder(static_cast<std::uint8_t>(ansi_colour_ | (bright ? 8 : 0))) +
      (blink ? kWithBlink : 0);
  console_.SetForeground(static_cast<std::uint8_t>(colour));
}

}  // namespace quickkeys::coded_text
