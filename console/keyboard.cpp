#include "console/keyboard.h"

#include "console/posix/program_exit.h"
#include "console/posix/signals.h"

namespace console {

namespace {

constexpr int kWaitForever = -1;
constexpr std::uint8_t kExtendedKeyPrefix = 0;

// A terminal in a UTF-8 locale sends its characters beyond ASCII in
// UTF-8; without a terminal the input's bytes are taken as they are.
InputEncoding InputEncodingOf(Console& console) {
  return console.display().IsTerminal() && console.options().utf8 ? InputEncoding::kUtf8
                                                                  : InputEncoding::kBytes;
}

// A terminal in a single-byte character set sends its characters beyond
// ASCII in that set; otherwise the bytes stand for themselves here.
std::array<std::uint8_t, 256> KeyBytesOf(Console& console) {
  return console.display().IsTerminal() && !console.options().utf8 ? console.options().charset.key
                                                                   : RawCp437Charset().key;
}

}  // namespace

Keyboard::Keyboard(Console& console, KeySource& keys)
    : console_(console),
      keys_(keys),
      decoder_(InputEncodingOf(console)),
      key_bytes_(KeyBytesOf(console)) {}

std::uint8_t Keyboard::ReadKeyChar() {
  std::uint8_t result;
  if (pending_scan_ != 0) {
    result = pending_scan_;
    pending_scan_ = 0;
  } else {
    const Key key = NextKey();
    if (key.extended) {
      pending_scan_ = key.code;
      result = kExtendedKeyPrefix;
    } else {
      result = key.code;
    }
  }
  console_.ExamineBreak();
  return result;
}

Key Keyboard::NextKey() {
  while (queue_.empty()) {
    // A break or a resize that came while the program drew or waited is
    // acted on now, not after the next key.
    console_.ExamineBreak();
    if (TakeResize()) console_.Repaint();
    // A hidden cursor is put in its place before the program waits.
    console_.PlaceCursor();

    const int got = keys_.ReadByte(decoder_.partial() ? kEscapeTimeoutMs : kWaitForever);
    decoded_.clear();
    if (got >= 0) {
      const std::uint8_t byte = key_bytes_[static_cast<std::uint8_t>(got)];
      if (byte != kNoKey || got == kNoKey) decoder_.Feed(byte, decoded_);
    } else if (got == kReadTimedOut) {
      decoder_.Expire(decoded_);
    } else if (got == kReadEndOfInput) {
      decoder_.Expire(decoded_);
      if (decoded_.empty()) throw ProgramExit{kExitBreak};
    }
    // kReadInterrupted: examined at the top of the loop.
    queue_.insert(queue_.end(), decoded_.begin(), decoded_.end());
  }
  const Key key = queue_.front();
  queue_.pop_front();
  return key;
}

}  // namespace console
