// Displays for the benchmarks that count the bytes written: one in memory
// that takes every write at once, and one that passes the drawing on to a
// real terminal.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/terminal.h"

namespace test_doubles {

// A display of the terminal's size that takes every write at once.
class CountingDisplay final : public console::Display {
 public:
  bool IsTerminal() const override { return true; }
  void Write(std::string_view bytes) override { bytes_ += bytes.size(); }
  console::TerminalSize Size() const override { return {}; }
  std::size_t bytes() const { return bytes_; }

 private:
  std::size_t bytes_ = 0;
};

// Passes the drawing on to the real terminal, counting the bytes written.
class CountingTerminal final : public console::Display {
 public:
  explicit CountingTerminal(console::Display& inner) : inner_(inner) {}

  bool IsTerminal() const override { return inner_.IsTerminal(); }
  void Write(std::string_view bytes) override {
    bytes_ += bytes.size();
    ++writes_;
    inner_.Write(bytes);
  }
  console::TerminalSize Size() const override { return inner_.Size(); }
  std::size_t OutputQueued() const override { return inner_.OutputQueued(); }
  bool StandardOutputIsConsole() const override { return inner_.StandardOutputIsConsole(); }
  void WriteStandardOutput(std::string_view bytes) override { inner_.WriteStandardOutput(bytes); }

  std::size_t bytes() const { return bytes_; }
  std::size_t writes() const { return writes_; }

 private:
  console::Display& inner_;
  std::size_t bytes_ = 0;
  std::size_t writes_ = 0;
};

}  // namespace test_doubles
