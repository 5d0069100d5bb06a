// Shared pieces of the launcher's tests, the exit tests and the signal
// bench: a scratch directory with the stand-in interpreter in it, an
// environment built for one start, the records the stand-in interpreter
// writes, and checks of the screen model's rows.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "console/model/screen.h"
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
