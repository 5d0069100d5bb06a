// Writes coded strings to the console: backtick codes (colours, clear,
// line break), form feed, tab, and control sequences opened by ESC "[",
// which are captured character by character and handed to the ANSI
// interpreter once their command character arrives. The capture state
// lives here; the rendition state belongs to the interpreter.
#pragma once

#include <cstdint>

#include "console/console.h"
#include "console/model/short_string.h"
#include "quickkeys/coded_text/ansi_interpreter.h"

namespace quickkeys::coded_text {

class CodedWriter {
 public:
  CodedWriter(console::Console& console, AnsiInterpreter& interpreter);

  // Never fails: every byte is written, taken as part of a code, or captured.
  void WriteCoded(const console::ShortString& text);
  // WriteCoded, then a line break whatever state the capture was left in.
  void WriteCodedLn(const console::ShortString& text);

  bool esc_active() const { return esc_active_; }
  const console::ShortString& esc_buffer() const { return esc_buffer_; }

 private:
  // Applies the backtick code whose code character stands at i; after "r"
  // i moves on to the character that follows, which is consumed too.
  void ApplyCode(const console::ShortString& text, std::size_t& i);
  void ClearAndRestart();
  void Tab();
  // A character that reaches the writer while a sequence is captured.
  void Capture(std::uint8_t c);

  console::Console& console_;
  AnsiInterpreter& interpreter_;
  bool esc_active_ = false;     // a control sequence is being captured
  bool esc_just_seen_ = false;  // the last character taken was ESC
  // Everything after the ESC, from "[" to the command character.
  console::ShortString esc_buffer_;
};

}  // namespace quickkeys::coded_text
