// Turns the bytes a terminal's keyboard sends into PC key codes: ordinary
// keys as their character codes, extended keys (function, cursor and
// editing keys, Alt and Ctrl combinations) as the scan code the PC keyboard
// BIOS reports for them. Escape sequences of xterm (normal and application
// cursor modes, with modifier parameters), the VT220, the Linux console,
// rxvt, st, PuTTY and the BBS world's cterm-style emulators are known, and
// the application keypad's (its keys as their characters, its Enter as
// Enter); any other sequence is dropped whole, as are mouse reports and
// bracketed pastes. On a UTF-8 terminal a character beyond ASCII arrives as
// several bytes and becomes its code page 437 code (dropped when code page
// 437 has no such character). The decoder does no I/O: its caller feeds it
// bytes and tells it when no further byte came within TimeoutMs(). The
// sequence tables are key_sequences.h, the UTF-8 keys utf8_keys.h; this is
// the state machine that finds where each key ends.
//
// Times:
// - An ESC followed by nothing within kEscapeTimeoutMs is the Escape key.
//   If the next byte is [ or O and comes within kSequenceTimeoutMs, it
//   still opens a sequence (a slow link split it after its ESC): the
//   Escape key has been read by then, the sequence's key follows it.
// - A sequence opened by ESC [ (or CSI) waits up to kSequenceTimeoutMs for
//   each further byte; one opened by ESC O only kEscapeTimeoutMs when the
//   O came with its ESC (ESC O alone is Alt+O), else kSequenceTimeoutMs.
// - A bracketed paste (ESC [ 200 ~ ... ESC [ 201 ~) is dropped whole; one
//   whose end marker never comes ends when no byte came within
//   kPasteIdleTimeoutMs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/model/control_chars.h"

namespace console {

// How long to wait after an ESC before it is taken as the Escape key.
inline constexpr int kEscapeTimeoutMs = 50;
// How long a sequence under way waits for its next byte (ESC [ and its
// parameters; the [ or O after an Escape key). Longer than the splits of a
// slow link (100-300 ms over ssh on a mobile link), as tmux's escape-time.
inline constexpr int kSequenceTimeoutMs = 1000;
// A bracketed paste without its end marker ends after this long without a
// byte: pasted text comes at the link's speed, typing after it much later.
inline constexpr int kPasteIdleTimeoutMs = 5000;
// What TimeoutMs returns when no byte is awaited: wait without limit.
inline constexpr int kNoTimeout = -1;

// One key as ReadKeyChar delivers it: a character code, or (extended) the
// BIOS scan code that follows a 0.
struct Key {
  std::uint8_t code = 0;
  bool extended = false;
  friend bool operator==(const Key&, const Key&) = default;
};

constexpr Key CharKey(std::uint8_t code) { return Key{code, false}; }
constexpr Key ScanKey(std::uint8_t scan) { return Key{scan, true}; }

// How the keyboard's characters beyond ASCII arrive.
enum class InputEncoding : std::uint8_t {
  kBytes,  // each byte is a character code as it stands
  kUtf8,   // UTF-8, turned into code page 437
};

// The 8-bit forms of CSI and SS3 (C1 controls), as a terminal with 8-bit
// controls sends them.
inline constexpr std::uint8_t kC1Csi = 0x9B;
inline constexpr std::uint8_t kC1Ss3 = 0x8F;

// In a table of characters: the byte stands for no character.
inline constexpr std::uint8_t kNoCharacter = 0;

// Each byte standing for itself.
constexpr std::array<std::uint8_t, 256> SameBytes() {
  std::array<std::uint8_t, 256> table{};
  for (std::size_t b = 0; b < table.size(); ++b) table[b] = static_cast<std::uint8_t>(b);
  return table;
}

struct KeyDecoderOptions {
  InputEncoding encoding = InputEncoding::kBytes;
  // kBytes: the code page 437 character each byte that is no part of a
  // sequence stands for (kNoCharacter: none, the byte is dropped).
  std::array<std::uint8_t, 256> characters = SameBytes();
  // The terminal's character set has C1 controls (kBytes only): the bytes
  // kC1Csi and kC1Ss3 open sequences. In UTF-8 the characters U+009B and
  // U+008F always do.
  bool c1_controls = false;
  // The program has switched the cursor keys into application mode
  // (DECCKM), in which plain arrows come as ESC O A-D. Once the terminal
  // has sent such an arrow, so that it is known to honour the mode, an
  // arrow in the other mode's form, ESC [ A-D without parameters, is
  // Ctrl with the arrow: what PuTTY sends for Ctrl+arrows.
  bool application_cursor_keys = false;
};

class KeyDecoder {
 public:
  explicit KeyDecoder(InputEncoding encoding = InputEncoding::kBytes)
      : KeyDecoder(KeyDecoderOptions{encoding, SameBytes(), false, false}) {}
  explicit KeyDecoder(const KeyDecoderOptions& options) : options_(options) {}

  // Takes one byte as the terminal sent it; appends the keys it completes
  // to out (none while an escape sequence is still open).
  void Feed(std::uint8_t byte, std::vector<Key>& out);
  // No further byte came within TimeoutMs() (or the input ended): what is
  // open is finished as it stands (a lone Escape becomes 27).
  void Expire(std::vector<Key>& out);
  // How long to wait for the next byte before calling Expire; kNoTimeout
  // when nothing is open.
  int TimeoutMs() const;
  // True while an escape sequence, a character or a paste is open.
  bool partial() const { return state_ != State::kGround; }
  // The terminal's cursor keys may be in either mode now (the program
  // handed the terminal over, whose keys' mode was switched off meanwhile):
  // until an ESC O arrow shows the mode again, ESC [ A-D are plain arrows.
  void ForgetCursorMode() { cursor_mode_shown_ = false; }

 private:
  enum class State : std::uint8_t {
    kGround,
    kEscape,     // ESC seen
    kCsi,        // ESC [ and its parameters
    kLinuxFKey,  // ESC [ [ (the Linux console's F1-F5)
    kSs3,        // ESC O and its parameters
    kUtf8,       // inside a UTF-8 character
    kMouse,      // the three bytes of an X10 mouse report (ESC [ M b x y)
    kPaste,      // inside a bracketed paste, up to its end marker
  };

  void Ground(std::uint8_t byte, std::vector<Key>& out);
  void AfterEscape(std::uint8_t byte, std::vector<Key>& out);
  void InSequence(std::uint8_t byte, std::vector<Key>& out);
  void InUtf8(std::uint8_t byte, std::vector<Key>& out);
  void InPaste(std::uint8_t byte);
  // How a sequence's introducer ([ or O) came.
  enum class Opener : std::uint8_t {
    kWithEscape,      // right after its ESC
    kAfterEscapeKey,  // after the Escape key was read (a split sequence)
    kC1,              // as a C1 control
  };
  void Open(std::uint8_t introducer, Opener opener);
  // The sequence held in buffer_ is complete with its final byte.
  void Finish(std::vector<Key>& out);
  // Emits the Escape of an ESC ESC prefix that did not lead to a sequence.
  void FlushMetaEscape(std::vector<Key>& out);
  void Reset();

  // The sequence without its ESC, as "[1;5A" or "OP"; a sequence too long
  // for it is still read to its end but never matches.
  static constexpr std::size_t kMaxSequence = 16;
  std::array<char, kMaxSequence> buffer_{};
  std::size_t length_ = 0;
  bool overlong_ = false;
  bool meta_ = false;  // ESC ESC: the sequence that follows has Alt held
  Opener opener_ = Opener::kWithEscape;
  State state_ = State::kGround;
  // The Escape key was just read after its timeout: a [ or O next opens a
  // sequence (until kSequenceTimeoutMs pass or another byte comes).
  bool after_escape_key_ = false;
  std::uint8_t mouse_remaining_ = 0;   // bytes of the mouse report still to come
  std::size_t paste_end_matched_ = 0;  // bytes of the paste's end marker seen
  bool cursor_mode_shown_ = false;     // an ESC O arrow came (application_cursor_keys)

  KeyDecoderOptions options_;
  char32_t code_point_ = 0;          // of the UTF-8 character so far
  std::uint8_t utf8_remaining_ = 0;  // continuation bytes still to come
  char32_t utf8_minimum_ = 0;        // below this the character was overlong
};

}  // namespace console
