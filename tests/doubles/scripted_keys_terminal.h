// A terminal for tests whose keyboard types a script: bytes and pauses.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "console/terminal.h"
#include "tests/doubles/fake_terminal.h"

namespace test_doubles {

// A terminal that shows nothing and whose keyboard sends the given bytes
// and then ends: a terminal in raw-key mode, or (line_mode) no terminal,
// the keys coming from standard input in lines. kPause stands for a gap
// in the typing: a read with a timeout (the key decoder waiting for the
// rest of an escape sequence, the key read taking what has come of a
// line) times out there; a read without one passes over it.
inline constexpr int kPause = console::kReadTimedOut;

class ScriptedKeysTerminal final : public FakeTerminal {
 public:
  explicit ScriptedKeysTerminal(std::vector<int> input = {}, bool line_mode = false);
  void Type(std::string_view bytes);
  void Type(int pause_or_byte) { input_.push_back(pause_or_byte); }

  // Bytes and pauses not read yet.
  std::size_t left() const { return input_.size() - next_; }

 private:
  int Next(int timeout_ms);

  std::vector<int> input_;
  std::size_t next_ = 0;
};

}  // namespace test_doubles
