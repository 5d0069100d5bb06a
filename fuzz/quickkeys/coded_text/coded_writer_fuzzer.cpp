// Arbitrary bytes as a run of coded-text calls on a fresh console. Each call
// is a header byte and its text: the top two bits choose WriteCoded,
// WriteCodedLn, ExecAnsi or centring (two width bytes, a length byte), the
// low six bits give the length of the text of the first three.
//
// Checked after every call: the cursor is on the screen; the capture holds
// either nothing, a sequence opened by "[", or (when it is off) a sequence
// cut short by a carriage return; and a text without codes, tabs, form
// feeds or escape characters shows exactly what the screen model's writing
// rules make of its characters, compared with a copy of the screen taken
// before the call that is given them one by one.
//
// Only the screen models are compared: the console renders as plain text
// (no escapes), so a character costs no comparison of the whole screen
// with what a terminal shows. The terminal renderer has its own target.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "console/console.h"
#include "console/model/control_chars.h"
#include "console/platform/terminal.h"
#include "console/posix/posix_signal_flags.h"
#include "console/render/render_options.h"
#include "quickkeys/coded_text/ansi_interpreter.h"
#include "quickkeys/coded_text/backtick_code.h"
#include "quickkeys/coded_text/centring.h"
#include "quickkeys/coded_text/coded_writer.h"
#include "tests/doubles/null_terminal.h"

namespace {

constexpr std::uint8_t kModeShift = 6;
constexpr std::uint8_t kLengthMask = 0x3F;
enum Mode : std::uint8_t { kWrite = 0, kWriteLn = 1, kExec = 2, kCentre = 3 };

using console::kCarriageReturn;
using console::kEscape;
using console::kFormFeed;
using console::kTab;
using quickkeys::coded_text::kBacktick;

console::RenderOptions PlainText() {
  console::RenderOptions options;
  options.escapes = false;
  return options;
}

// Brings a console back to the state every input starts from: attribute
// 0x07, every cell a blank in it, the cursor home.
void Reset(console::Console& c) {
  c.StartConsole();
  c.ClearScreen();
}

// The console is built once (its renderer's arrays are large to build for
// every input) and reset for each input; the interpreter and the writer,
// which hold the rest of the state, are new for each input.
console::Console& ReusedConsole() {
  static test_doubles::NullTerminal terminal;
  static console::PosixSignalFlags signal_flags;
  static console::Console console{terminal, PlainText(), signal_flags};
  Reset(console);
  return console;
}

struct Renderer {
  Renderer() : console(ReusedConsole()) {}
  console::Console& console;
  quickkeys::coded_text::AnsiInterpreter interpreter{console};
  quickkeys::coded_text::CodedWriter writer{console, interpreter};
};

bool IsPlain(std::string_view text) {
  for (char ch : text) {
    switch (static_cast<std::uint8_t>(ch)) {
      case kTab:
      case kFormFeed:
      case kEscape:
      case kBacktick:
        return false;
      default:
        break;
    }
  }
  return true;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckConsole(const console::Console& c) {
  Check(c.CursorColumn() >= 1 && c.CursorColumn() <= console::kColumns);
  Check(c.CursorRow() >= 1 && c.CursorRow() <= console::kRows);
}

void CheckCapture(const quickkeys::coded_text::CodedWriter& w) {
  const console::ShortString& buffer = w.esc_buffer();
  if (buffer.empty()) return;
  Check(buffer[0] == '[');
  if (!w.esc_active()) Check(buffer[buffer.size() - 1] == kCarriageReturn);
}

void CheckSame(const console::Screen& a, const console::Screen& b) {
  Check(a.CursorColumn() == b.CursorColumn());
  Check(a.CursorRow() == b.CursorRow());
  Check(a.attribute() == b.attribute());
  // The cells lie in one array, row after row: compared as bytes in one go.
  static_assert(std::has_unique_object_representations_v<console::Cell>);
  Check(std::memcmp(&a.cell(1, 1), &b.cell(1, 1),
                    sizeof(console::Cell) * console::kColumns * console::kRows) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Renderer subject;
  std::size_t i = 0;
  while (i < size) {
    const std::uint8_t header = data[i++];
    const auto mode = static_cast<Mode>(header >> kModeShift);
    std::int16_t width = 0;
    std::size_t length = header & kLengthMask;
    if (mode == kCentre) {
      if (size - i < 3) break;
      width = static_cast<std::int16_t>(data[i] | (data[i + 1] << 8));
      length = data[i + 2];
      i += 3;
    }
    if (length > size - i) length = size - i;
    const std::string_view bytes(reinterpret_cast<const char*>(data + i), length);
    i += length;
    const console::ShortString text(bytes);

    switch (mode) {
      case kWrite:
        if (IsPlain(bytes)) {
          // Kept from call to call, so that its journal's storage is too.
          static console::Screen expected;
          expected = subject.console.screen();
          for (std::size_t k = 0; k < text.size(); ++k) expected.PutChar(text[k]);
          subject.writer.WriteCoded(text);
          CheckSame(subject.console.screen(), expected);
        } else {
          subject.writer.WriteCoded(text);
        }
        break;
      case kWriteLn:
        subject.writer.WriteCodedLn(text);
        break;
      case kExec:
        subject.interpreter.ExecAnsi(text);
        break;
      case kCentre: {
        const console::ShortString centred = quickkeys::coded_text::CenterCoded(text, width);
        Check(quickkeys::coded_text::StripCodes(text).size() <= text.size());
        subject.writer.WriteCoded(centred);
        break;
      }
    }
    CheckConsole(subject.console);
    CheckCapture(subject.writer);
  }
  return 0;
}
