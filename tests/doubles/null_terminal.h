// A display for tests and offline tools that keep only the screen model.
#pragma once

#include <string_view>

#include "console/platform/terminal.h"

namespace test_doubles {

// A display that shows nothing: the screen model alone.
class NullTerminal final : public console::Display {
 public:
  bool IsTerminal() const override { return false; }
  void Write(std::string_view) override {}
  console::TerminalSize Size() const override { return {}; }
};

}  // namespace test_doubles
