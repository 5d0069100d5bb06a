#include "console/input/key_decoder.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "console/input/key_sequences.h"
#include "console/input/utf8_keys.h"
#include "console/model/cp437.h"

namespace console {

namespace {

inline constexpr std::uint8_t kFirstPrintable = 0x20;
inline constexpr std::uint8_t kLastPrintable = 0x7E;
inline constexpr std::uint8_t kFirstParameter = 0x30;  // 0-9 : ; < = > ?
inline constexpr std::uint8_t kLastParameter = 0x3F;
inline constexpr std::uint8_t kFirstIntermediate = 0x20;
inline constexpr std::uint8_t kLastIntermediate = 0x2F;
inline constexpr std::uint8_t kFirstFinal = 0x40;
inline constexpr std::uint8_t kLastFinal = 0x7E;

// The scan code a terminal's NUL stands for: Ctrl+@ (Ctrl+2), which the
// BIOS reports as an extended key.
inline constexpr std::uint8_t kCtrlAtScan = 0x03;
inline constexpr std::uint8_t kAltOScan = 0x18;

// A bracketed paste's start and end (ESC [ 200 ~ and ESC [ 201 ~).
constexpr std::string_view kPasteStart = "[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";
constexpr std::size_t kPasteEndAfterCsi = 2;  // ESC [ matched: where a C1 CSI leaves the match

// An X10 or normal mouse report: ESC [ M and three bytes (button, column,
// row), which may be any bytes.
inline constexpr std::uint8_t kMouseReport = 'M';
inline constexpr std::uint8_t kMouseReportBytes = 3;

// ESC O A-D or ESC [ A-D: an arrow without parameters, in the one cursor-key
// mode or the other.
bool IsBareArrow(std::string_view sequence, char introducer) {
  return sequence.size() == 2 && sequence[0] == introducer && sequence[1] >= 'A' &&
         sequence[1] <= 'D';
}

bool IsFinal(std::uint8_t b) { return b >= kFirstFinal && b <= kLastFinal; }
bool IsParameter(std::uint8_t b) { return b >= kFirstParameter && b <= kLastParameter; }
bool IsIntermediate(std::uint8_t b) { return b >= kFirstIntermediate && b <= kLastIntermediate; }
}  // namespace

void KeyDecoder::Feed(std::uint8_t byte, std::vector<Key>& out) {
  switch (state_) {
    case State::kGround:
      if (after_escape_key_) {
        after_escape_key_ = false;
        // The rest of a sequence whose ESC came apart from it.
        if (byte == kCsiIntroducer || byte == kSs3Introducer) {
          Open(byte, Opener::kAfterEscapeKey);
          break;
        }
      }
      Ground(byte, out);
      break;
    case State::kEscape:
      AfterEscape(byte, out);
      break;
    case State::kCsi:
    case State::kLinuxFKey:
    case State::kSs3:
      InSequence(byte, out);
      break;
    case State::kUtf8:
      InUtf8(byte, out);
      break;
    case State::kMouse:
      if (--mouse_remaining_ == 0) Reset();
      break;
    case State::kPaste:
      InPaste(byte);
      break;
  }
}

int KeyDecoder::TimeoutMs() const {
  switch (state_) {
    case State::kGround:
      return after_escape_key_ ? kSequenceTimeoutMs : kNoTimeout;
    case State::kEscape:
    case State::kUtf8:
      return kEscapeTimeoutMs;
    case State::kSs3:
      // ESC O alone is Alt+O, which must not wait long.
      return length_ == 1 && opener_ == Opener::kWithEscape ? kEscapeTimeoutMs : kSequenceTimeoutMs;
    case State::kCsi:
    case State::kLinuxFKey:
    case State::kMouse:
      return kSequenceTimeoutMs;
    case State::kPaste:
      return kPasteIdleTimeoutMs;
  }
  return kNoTimeout;
}

void KeyDecoder::Open(std::uint8_t introducer, Opener opener) {
  state_ = introducer == kCsiIntroducer ? State::kCsi : State::kSs3;
  opener_ = opener;
  buffer_[0] = static_cast<char>(introducer);
  length_ = 1;
}

void KeyDecoder::Ground(std::uint8_t byte, std::vector<Key>& out) {
  switch (byte) {
    case kEscape:
      state_ = State::kEscape;
      break;
    case kDelete:  // what terminals send for Backspace
      out.push_back(CharKey(kBackspace));
      break;
    case kNul:
      out.push_back(ScanKey(kCtrlAtScan));
      break;
    default:
      if (options_.c1_controls && options_.encoding == InputEncoding::kBytes &&
          (byte == kC1Csi || byte == kC1Ss3)) {
        Open(byte == kC1Csi ? kCsiIntroducer : kSs3Introducer, Opener::kC1);
        break;
      }
      if (byte >= kFirstHighByte && options_.encoding == InputEncoding::kUtf8) {
        // A lead byte opens a character; a stray continuation is dropped.
        if (Utf8Lead(byte, code_point_, utf8_remaining_, utf8_minimum_)) state_ = State::kUtf8;
        break;
      }
      if (options_.encoding == InputEncoding::kBytes) {
        const std::uint8_t character = options_.characters[byte];
        if (character != kNoCharacter) out.push_back(CharKey(character));
        break;
      }
      out.push_back(CharKey(byte));
      break;
  }
}

void KeyDecoder::AfterEscape(std::uint8_t byte, std::vector<Key>& out) {
  if (byte == kEscape) {
    // ESC ESC: the first may be an Alt prefix to a sequence (rxvt, xterm).
    if (meta_) out.push_back(CharKey(kEscape));
    meta_ = true;
    return;
  }
  if (byte == kCsiIntroducer || byte == kSs3Introducer) {
    Open(byte, Opener::kWithEscape);
    return;
  }
  FlushMetaEscape(out);
  if (byte >= kFirstPrintable && byte <= kLastPrintable) {
    std::uint8_t scan = 0;
    if (AltCharacterScan(byte, scan)) out.push_back(ScanKey(scan));
    Reset();  // Alt with a character that has no code: dropped
    return;
  }
  // A control byte or a byte above 127 after ESC: the Escape key was
  // pressed on its own, and this byte is a key of its own.
  out.push_back(CharKey(kEscape));
  Reset();
  Ground(byte, out);
}

void KeyDecoder::InSequence(std::uint8_t byte, std::vector<Key>& out) {
  const bool parameter_part = state_ != State::kLinuxFKey;
  const bool rxvt_final = state_ == State::kCsi && length_ > 1 && byte == '$';
  if (parameter_part && !rxvt_final && (IsParameter(byte) || IsIntermediate(byte))) {
    if (length_ < kMaxSequence) {
      buffer_[length_++] = static_cast<char>(byte);
    } else {
      overlong_ = true;
    }
    return;
  }
  if (IsFinal(byte) || rxvt_final) {
    if (state_ == State::kCsi && length_ == 1 && byte == kCsiIntroducer) {
      state_ = State::kLinuxFKey;
      buffer_[length_++] = static_cast<char>(byte);
      return;
    }
    if (state_ == State::kCsi && length_ == 1 && byte == kMouseReport) {
      // A terminal left with mouse tracking on reports a click: its three
      // bytes belong to the report, whatever they are.
      state_ = State::kMouse;
      mouse_remaining_ = kMouseReportBytes;
      return;
    }
    if (length_ < kMaxSequence) {
      buffer_[length_++] = static_cast<char>(byte);
    } else {
      overlong_ = true;
    }
    Finish(out);
    return;
  }
  // Anything else breaks the sequence off: what came so far is dropped,
  // and the byte starts afresh.
  Reset();
  Ground(byte, out);
}

void KeyDecoder::InUtf8(std::uint8_t byte, std::vector<Key>& out) {
  if ((byte & kUtf8ContinuationMask) != kUtf8Continuation) {
    // The character was broken off: dropped, and the byte starts afresh.
    Reset();
    Ground(byte, out);
    return;
  }
  code_point_ = (code_point_ << 6) | (byte & 0x3Fu);
  if (--utf8_remaining_ > 0) return;
  if (code_point_ == kC1Csi || code_point_ == kC1Ss3) {
    // A C1 control in UTF-8, as a terminal with 8-bit controls sends it.
    const std::uint8_t introducer = code_point_ == kC1Csi ? kCsiIntroducer : kSs3Introducer;
    Reset();
    Open(introducer, Opener::kC1);
    return;
  }
  std::uint8_t cp437 = 0;
  if (code_point_ >= utf8_minimum_ && Cp437ByteOf(code_point_, cp437))
    out.push_back(CharKey(cp437));
  Reset();
}

void KeyDecoder::InPaste(std::uint8_t byte) {
  if (options_.c1_controls && byte == kC1Csi) {
    paste_end_matched_ = kPasteEndAfterCsi;
    return;
  }
  if (byte == static_cast<std::uint8_t>(kPasteEnd[paste_end_matched_])) {
    if (++paste_end_matched_ == kPasteEnd.size()) Reset();
    return;
  }
  // The marker's ESC comes nowhere else in it: a mismatch starts afresh.
  paste_end_matched_ = byte == kEscape ? 1 : 0;
}

void KeyDecoder::Finish(std::vector<Key>& out) {
  const std::string_view sequence(buffer_.data(), length_);
  if (!overlong_ && sequence == kPasteStart) {
    // Pasted text is no typing: dropped up to the end marker.
    Reset();
    state_ = State::kPaste;
    return;
  }
  unsigned modifiers = meta_ ? kAlt : kNone;
  if (options_.application_cursor_keys) {
    if (IsBareArrow(sequence, kSs3Introducer)) {
      cursor_mode_shown_ = true;
    } else if (cursor_mode_shown_ && IsBareArrow(sequence, kCsiIntroducer)) {
      modifiers |= kCtrl;  // PuTTY: Ctrl+arrow as the other mode's arrow
    }
  }
  Key key;
  if (!overlong_ && DecodeSequence(sequence, modifiers, key)) out.push_back(key);
  Reset();
}

void KeyDecoder::Expire(std::vector<Key>& out) {
  switch (state_) {
    case State::kGround:
      after_escape_key_ = false;
      return;
    case State::kEscape:
      FlushMetaEscape(out);
      out.push_back(CharKey(kEscape));
      Reset();
      after_escape_key_ = true;
      return;
    case State::kSs3:
    case State::kCsi:
      if (length_ == 1 && opener_ == Opener::kAfterEscapeKey) {
        // Escape, then [ or O typed on its own.
        out.push_back(CharKey(static_cast<std::uint8_t>(buffer_[0])));
      } else if (length_ == 1 && state_ == State::kSs3 && opener_ == Opener::kWithEscape) {
        // ESC O on its own: Alt+O
        FlushMetaEscape(out);
        out.push_back(ScanKey(kAltOScan));
      }
      break;  // otherwise an unfinished sequence: dropped
    case State::kLinuxFKey:
    case State::kUtf8:
    case State::kMouse:
    case State::kPaste:
      // An unfinished sequence, character or report is dropped; a paste
      // whose end marker was lost is over.
      break;
  }
  Reset();
}

void KeyDecoder::FlushMetaEscape(std::vector<Key>& out) {
  if (meta_) out.push_back(CharKey(kEscape));
  meta_ = false;
}

void KeyDecoder::Reset() {
  state_ = State::kGround;
  length_ = 0;
  overlong_ = false;
  meta_ = false;
  opener_ = Opener::kWithEscape;
  after_escape_key_ = false;
  code_point_ = 0;
  utf8_remaining_ = 0;
  mouse_remaining_ = 0;
  paste_end_matched_ = 0;
}

}  // namespace console
