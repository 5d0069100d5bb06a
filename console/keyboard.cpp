#include "console/keyboard.h"

#include "console/posix/program_exit.h"

namespace console {

namespace {

constexpr std::uint8_t kExtendedKeyPrefix = 0;

// A terminal in a UTF-8 locale sends its characters beyond ASCII in
// UTF-8, one in a single-byte character set in that set; without a
// terminal the input's bytes are taken as they are. The cursor keys are in
// application mode where the renderer switches keypad transmit mode on.
KeyDecoderOptions DecoderOptionsOf(const Console& console) {
  const RenderOptions& options = console.options();
  KeyDecoderOptions decoder;
  if (!console.IsTerminal()) return decoder;
  decoder.encoding = options.utf8 ? InputEncoding::kUtf8 : InputEncoding::kBytes;
  if (!options.utf8) decoder.characters = options.charset.key;
  decoder.c1_controls = !options.utf8 && options.c1_keys;
  decoder.application_cursor_keys = options.escapes && options.keypad_transmit;
  return decoder;
}
static_assert(kNoKey == kNoCharacter);

}  // namespace

Keyboard::Keyboard(Console& console, KeySource& keys, SignalFlags& signal_flags)
    : console_(console),
      keys_(keys),
      signal_flags_(signal_flags),
      decoder_(DecoderOptionsOf(console)),
      line_mode_(!console.IsTerminal()) {
  // What keypad and cursor keys send then is what the decoder reads, and
  // a paste comes marked.
  console_.SwitchKeyModesOn();
}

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
    if (signal_flags_.TakeResize()) console_.Repaint();
    // A hidden cursor is put in its place before the program waits.
    console_.PlaceCursor();
    if (console_.hand_overs() != hand_overs_seen_) {
      // The terminal's key modes were off meanwhile.
      hand_overs_seen_ = console_.hand_overs();
      decoder_.ForgetCursorMode();
    }

    const int got = keys_.ReadByte(decoder_.TimeoutMs());
    Take(got);
    if (got == kReadEndOfInput && queue_.empty()) throw ProgramExit{kExitBreak};
    // kReadInterrupted: examined at the top of the loop.
  }
  if (line_mode_) ReadRestOfLine();
  const Key key = queue_.front();
  queue_.pop_front();
  return key;
}

void Keyboard::Take(int got) {
  decoded_.clear();
  if (got >= 0) {
    std::uint8_t byte = static_cast<std::uint8_t>(got);
    if (!line_mode_ || line_ends_.Take(byte, byte)) decoder_.Feed(byte, decoded_);
  } else if (got == kReadTimedOut || got == kReadEndOfInput) {
    decoder_.Expire(decoded_);
  }
  queue_.insert(queue_.end(), decoded_.begin(), decoded_.end());
}

void Keyboard::ReadRestOfLine() {
  constexpr int kNoWait = 0;
  while (line_ends_.LineOpen()) {
    const int got = keys_.ReadByte(decoder_.partial() ? decoder_.TimeoutMs() : kNoWait);
    // Nothing more has come (or the input ended, or a signal came): the
    // next read sees to it.
    if (got < 0 && !(got == kReadTimedOut && decoder_.partial())) return;
    Take(got);
  }
}

}  // namespace console
