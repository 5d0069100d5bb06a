#include "quickkeys/coded_text/coded_writer.h"

#include <algorithm>
#include <array>

#include "console/model/control_chars.h"
#include "quickkeys/coded_text/backtick_code.h"

namespace quickkeys::coded_text {

namespace {

using console::kCarriageReturn;
using console::kEscape;
using console::kFormFeed;
using console::kShiftOut;
using console::kSpace;
using console::kTab;

constexpr std::uint8_t kSequenceOpener = '[';
// Tab stops stand in columns 8, 16, ..., 80.
constexpr int kTabWidth = 8;

// The characters that end a captured sequence.
constexpr std::array<std::uint8_t, 13> kAnsiTerminators = {kShiftOut, 'A', 'B', 'C', 'D', 'H', 'J',
                                                           'K',       'f', 'k', 'm', 's', 'u'};

bool IsTerminator(std::uint8_t c) {
  return std::find(kAnsiTerminators.begin(), kAnsiTerminators.end(), c) != kAnsiTerminators.end();
}

// Backtick code characters.
constexpr std::uint8_t kCodeBlack = '*';
constexpr std::uint8_t kCodeBlinkingRed = 'b';
constexpr std::uint8_t kCodeClear = 'c';
constexpr std::uint8_t kCodeClearUpper = 'C';
constexpr std::uint8_t kCodeNewLine = '\\';
// Red (4) asked for with blink.
constexpr std::uint8_t kBlinkingRed = 20;
constexpr std::uint8_t kHighestBackgroundDigit = '8';

// The foreground colour of a colour code character, or -1.
int ForegroundCode(std::uint8_t code) {
  switch (code) {
    case kCodeBlack:
      return console::kBlack;
    case '0':
      return console::kLightGreen;
    case '!':
      return console::kLightCyan;
    case '@':
      return console::kLightRed;
    case '#':
      return console::kLightMagenta;
    case '$':
      return console::kYellow;
    case '%':
      return console::kWhite;
    case kCodeBlinkingRed:
      return kBlinkingRed;
    default:
      return code >= '1' && code <= '9' ? code - '0' : -1;
  }
}

}  // namespace

CodedWriter::CodedWriter(console::Console& console, AnsiInterpreter& interpreter)
    : console_(console), interpreter_(interpreter) {}

void CodedWriter::WriteCoded(const console::ShortString& text) {
  esc_active_ = false;
  esc_buffer_.clear();
  interpreter_.ResetRendition();

  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::uint8_t c = text[i];
    switch (c) {
      case kFormFeed:
        console_.ClearScreen();
        break;
      case kTab:
        Tab();
        break;
      case kEscape:
        // The buffer keeps what it holds: a second ESC[ continues it.
        esc_active_ = true;
        esc_just_seen_ = true;
        break;
      case kBacktick:
        // A backtick in the last position is dropped.
        if (i + 1 < text.size()) ApplyCode(text, ++i);
        break;
      default:
        if (!esc_active_) {
          console_.PutChar(c);
        } else {
          Capture(c);
        }
        break;
    }
  }
}

void CodedWriter::WriteCodedLn(const console::ShortString& text) {
  WriteCoded(text);
  console_.NewLine();
}

void CodedWriter::ApplyCode(const console::ShortString& text, std::size_t& i) {
  const std::uint8_t code = text[i];
  if (const int colour = ForegroundCode(code); colour >= 0) {
    console_.SetForeground(static_cast<std::uint8_t>(colour));
  } else if (code == kCodeBackground) {
    // The third character is consumed whatever it is; "r" last ends the text.
    if (i + 1 < text.size()) {
      const std::uint8_t digit = text[++i];
      // 8 is taken too: the console keeps the low three bits, so it is black.
      if (digit >= '0' && digit <= kHighestBackgroundDigit) {
        console_.SetBackground(static_cast<std::uint8_t>(digit - '0'));
      }
    }
  } else if (code == kCodeClear || code == kCodeClearUpper) {
    ClearAndRestart();
  } else if (code == kCodeNewLine) {
    console_.NewLine();
  }
  // Any other code character: both characters consumed, nothing done.
}

// Clears the screen, drops any capture and leaves the cursor in row 3.
void CodedWriter::ClearAndRestart() {
  console_.ClearScreen();
  esc_active_ = false;
  esc_buffer_.clear();
  interpreter_.ResetRendition();
  console_.NewLine();
  console_.NewLine();
}

// At least one space, then more up to the next tab stop.
void CodedWriter::Tab() {
  console_.PutChar(kSpace);
  while (console_.CursorColumn() % kTabWidth != 0) console_.PutChar(kSpace);
}

void CodedWriter::Capture(std::uint8_t c) {
  if (esc_just_seen_ && c != kSequenceOpener) {
    // ESC not followed by "[": the ESC is shown as a cell, c is dropped.
    interpreter_.ResetRendition();
    esc_active_ = false;
    esc_just_seen_ = false;
    esc_buffer_.clear();
    console_.PutChar(kEscape);
    return;
  }
  esc_just_seen_ = false;
  esc_buffer_.push_back(c);
  if (c == kCarriageReturn) {
    // Ends the capture; the text stays and a later ESC[ continues it.
    esc_active_ = false;
  } else if (IsTerminator(c)) {
    esc_active_ = false;
    interpreter_.ExecAnsi(esc_buffer_);
    esc_buffer_.clear();
  }
}

}  // namespace quickkeys::coded_text
