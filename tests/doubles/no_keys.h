// A keyboard for tests and offline tools that never read a key.
#pragma once

#include "console/terminal.h"

namespace test_doubles {

// A keyboard that has ended: a menu is drawn, never prompted.
class NoKeys final : public console::KeySource {
 public:
  int ReadByte(int) override { return console::kReadEndOfInput; }
  void DiscardInput() override {}
};

}  // namespace test_doubles
