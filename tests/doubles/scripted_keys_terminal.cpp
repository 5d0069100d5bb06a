/*
 * Replays scripted bytes and pauses through the base's hooks, which share one read position.
 */
#include "tests/doubles/scripted_keys_terminal.h"

#include <utility>

namespace test_doubles {

ScriptedKeysTerminal::ScriptedKeysTerminal(std::vector<int> input, bool line_mode)
    : input_(std::move(input)) {
  is_terminal = !line_mode;
  read_byte = [this](int timeout_ms) { return Next(timeout_ms); };
  // Skips what is queued now; bytes typed later are still read.
  on_discard = [this] { next_ = input_.size(); };
}

void ScriptedKeysTerminal::Type(std::string_view bytes) {
  // Where char is signed, 0xE9 would otherwise become -23.
  for (char c : bytes) input_.push_back(static_cast<unsigned char>(c));
}

int ScriptedKeysTerminal::Next(int timeout_ms) {
  while (next_ < input_.size()) {
    const int next = input_[next_++];
    if (next != kPause) return next;
    // The pause is already consumed, so the next read continues after it.
    if (timeout_ms >= 0) return console::kReadTimedOut;
  }
  return console::kReadEndOfInput;
}

}  // namespace test_doubles
