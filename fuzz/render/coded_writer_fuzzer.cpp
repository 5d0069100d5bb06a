// Arbitrary bytes as a run of renderer calls on a fresh console. Each call
// is a header byte and its text: the top two bits choose WriteCoded,
// WriteCodedLn, ExecAnsi or centring (two width bytes, a length byte), the
// low six bits give the length of the text of the first three.
//
// Checked after every call: the cursor is on the screen; the capture holds
// either nothing, a sequence opened by "[", or (when it is off) a sequence
// cut short by a carriage return; and a text without codes, tabs, form
// feeds or escape characters shows exactly what the console's PutText
// shows, compared with a second console that takes such texts that way.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/console.h"
#include "console/render_options.h"
#include "console/terminal.h"
#include "quickkeys/render/ansi_interpreter.h"
#include "quickkeys/render/centring.h"
#include "quickkeys/render/coded_writer.h"

namespace {

constexpr std::uint8_t kModeShift = 6;
constexpr std::uint8_t kLengthMask = 0x3F;
enum Mode : std::uint8_t { kWrite = 0, kWriteLn = 1, kExec = 2, kCentre = 3 };

constexpr std::uint8_t kTab = 0x09;
constexpr std::uint8_t kFormFeed = 0x0C;
constexpr std::uint8_t kCarriageReturn = 0x0D;
constexpr std::uint8_t kEscape = 0x1B;
constexpr std::uint8_t kBacktick = 0x60;

struct Renderer {
  console::NullTerminal terminal;
  console::Console console{terminal, console::RenderOptions{}};
  quickkeys::render::AnsiInterpreter interpreter{console};
  quickkeys::render::CodedWriter writer{console, interpreter};
};

bool IsPlain(std::string_view text) {
  for (char ch : text) {
    const auto c = static_cast<std::uint8_t>(ch);
    if (c == kTab || c == kFormFeed || c == kEscape || c == kBacktick) return false;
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

void CheckCapture(const quickkeys::render::CodedWriter& w) {
  const console::ShortString& buffer = w.esc_buffer();
  if (buffer.empty()) return;
  Check(buffer[0] == '[');
  if (!w.esc_active()) Check(buffer[buffer.size() - 1] == kCarriageReturn);
}

void CheckSame(const Renderer& a, const Renderer& b) {
  Check(a.console.CursorColumn() == b.console.CursorColumn());
  Check(a.console.CursorRow() == b.console.CursorRow());
  Check(a.console.attribute() == b.console.attribute());
  for (int row = 1; row <= console::kRows; ++row) {
    for (int column = 1; column <= console::kColumns; ++column) {
      Check(a.console.screen().cell(column, row) == b.console.screen().cell(column, row));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Renderer subject;
  Renderer shadow;  // takes plain texts through PutText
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
        subject.writer.WriteCoded(text);
        if (IsPlain(bytes)) {
          shadow.interpreter.ResetRendition();
          shadow.console.PutText(text);
        } else {
          shadow.writer.WriteCoded(text);
        }
        break;
      case kWriteLn:
        subject.writer.WriteCodedLn(text);
        shadow.writer.WriteCodedLn(text);
        break;
      case kExec:
        subject.interpreter.ExecAnsi(text);
        shadow.interpreter.ExecAnsi(text);
        break;
      case kCentre: {
        const console::ShortString centred = quickkeys::render::CenterCoded(text, width);
        Check(quickkeys::render::StripCodes(text).size() <= text.size());
        subject.writer.WriteCoded(centred);
        shadow.writer.WriteCoded(centred);
        break;
      }
    }
    CheckConsole(subject.console);
    CheckCapture(subject.writer);
    CheckSame(subject, shadow);
  }
  return 0;
}
