// Shared pieces of the launcher's tests: a scratch directory with the
// stand-in interpreter in it, an environment built for one start, the
// records the stand-in interpreter writes, and a terminal that notes when
// the console hands it over to a child and takes it back.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "console/model/screen.h"
#include "console/terminal.h"
#include "tests/doubles/fake_terminal.h"
#include "tests/support/scratch_dir.h"

namespace launcher_test {

// A scratch directory under /tmp whatever TMPDIR says, so that the paths
// in it stay short, with the stand-in interpreter linked in as "comspec"
// and "record" as the place for the stand-in's record file.
class StandInDirectory : public test_support::ScratchDir {
 public:
  StandInDirectory();
  std::string Interpreter() const { return PathOf("comspec"); }
  std::string Record() const { return PathOf("record"); }
};

// A null-terminated environment array over owned strings.
class Environment {
 public:
  explicit Environment(std::vector<std::string> entries);
  char** const& get() const { return pointer_; }

 private:
  std::vector<std::string> entries_;
  std::vector<char*> array_;
  char** pointer_ = nullptr;
};

// One start as the stand-in interpreter noted it: "key" -> "value" lines
// between "start" and "end".
using StandInRecord = std::map<std::string, std::string>;
std::vector<StandInRecord> ReadStandInRecords(const std::string& path);

// The screen model's display (nothing shown) and modes that note each
// SuspendModes and ResumeModes, and whether the stand-in's record file
// existed at that moment.
class HandOverTerminal final : public test_doubles::FakeTerminal {
 public:
  explicit HandOverTerminal(std::string record_path);
  // "suspend:absent", "resume:present" and the like, in order.
  const std::vector<std::string>& events() const { return events_; }

 private:
  std::string record_path_;
  std::vector<std::string> events_;
};

// A terminal that shows nothing and whose keyboard sends the given bytes
// and then ends: a terminal in raw-key mode, or (line_mode) no terminal,
// the keys coming from standard input in lines. kPause stands for a gap
// in the typing: a read with a timeout (the key decoder waiting for the
// rest of an escape sequence, the key read taking what has come of a
// line) times out there; a read without one passes over it.
inline constexpr int kPause = console::kReadTimedOut;

class ScriptedKeysTerminal final : public test_doubles::FakeTerminal {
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

// Checks the cells of one row of the screen model from column on: their
// characters are text, and their foregrounds are colours, one hexadecimal
// digit per cell (0-9, A-F for colours 10-15; '.' unchecked). background: every one of
// these cells, or -1 to leave backgrounds unchecked.
::testing::AssertionResult RowHolds(const console::Screen& screen, int row, int column,
                                    std::string_view text, std::string_view colours,
                                    int background = 0);
// Every cell of row is a blank; background as above.
::testing::AssertionResult RowIsBlank(const console::Screen& screen, int row, int background = 0);

}  // namespace launcher_test
