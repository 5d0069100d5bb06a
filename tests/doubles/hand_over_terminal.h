// A terminal for tests of the hand-over to a child: it notes each switch
// of its modes and whether a file (the child's record) existed then.
#pragma once

#include <string>
#include <vector>

#include "tests/doubles/fake_terminal.h"

namespace test_doubles {

// The screen model's display (nothing shown) and modes that note each
// SuspendModes and ResumeModes, and whether the file at record_path
// existed at that moment.
class HandOverTerminal final : public FakeTerminal {
 public:
  explicit HandOverTerminal(std::string record_path);
  // "suspend:absent", "resume:present" and the like, in order.
  const std::vector<std::string>& events() const { return events_; }

 private:
  std::string record_path_;
  std::vector<std::string> events_;
};

}  // namespace test_doubles
