// Turns the bytes a terminal's keyboard sends into PC key codes: ordinary
// keys as their character codes, extended keys (function, cursor and
// editing keys, Alt and Ctrl combinations) as the scan code the PC keyboard
// BIOS reports for them. Escape sequences of xterm (normal and application
// cursor modes, with modifier parameters), the VT220, the Linux console,
// rxvt, st and the BBS world's cterm-style emulators are known, and the
// application keypad's (its keys as their characters, its Enter as Enter);
// any other sequence is dropped whole. On a UTF-8 terminal a character beyond ASCII
// arrives as several bytes and becomes its code page 437 code (dropped
// when code page 437 has no such character). The decoder does no I/O: its caller feeds it
// bytes and tells it when no further byte came within kEscapeTimeoutMs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/model/control_chars.h"

namespace console {

// How long to wait for the next byte of an escape sequence before a lone
// Escape is taken as the Escape key.
inline constexpr int kEscapeTimeoutMs = 50;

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

class KeyDecoder {
 public:
  explicit KeyDecoder(InputEncoding encoding = InputEncoding::kBytes) : encoding_(encoding) {}

  // Takes one byte; appends the keys it completes to out (none while an
  // escape sequence is still open).
  void Feed(std::uint8_t byte, std::vector<Key>& out);
  // No further byte came within kEscapeTimeoutMs (or the input ended):
  // what is open is finished as it stands (a lone Escape becomes 27).
  void Expire(std::vector<Key>& out);
  // True while an escape sequence is open and the caller should wait for
  // its next byte only kEscapeTimeoutMs.
  bool partial() const { return state_ != State::kGround; }

 private:
  enum class State : std::uint8_t {
    kGround,
    kEscape,     // ESC seen
    kCsi,        // ESC [ and its parameters
    kLinuxFKey,  // ESC [ [ (the Linux console's F1-F5)
    kSs3,        // ESC O and its parameters
    kUtf8,       // inside a UTF-8 character
  };

  void Ground(std::uint8_t byte, std::vector<Key>& out);
  void AfterEscape(std::uint8_t byte, std::vector<Key>& out);
  void InSequence(std::uint8_t byte, std::vector<Key>& out);
  void InUtf8(std::uint8_t byte, std::vector<Key>& out);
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
  State state_ = State::kGround;

  InputEncoding encoding_;
  char32_t code_point_ = 0;          // of the UTF-8 character so far
  std::uint8_t utf8_remaining_ = 0;  // continuation bytes still to come
  char32_t utf8_minimum_ = 0;        // below this the character was overlong
};

}  // namespace console
