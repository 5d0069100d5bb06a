// A terminal for tests: the display, the keyboard and the modes, each part
// configured by the test, every write noted.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/platform/terminal.h"

namespace test_doubles {

// By default it is a terminal of 80 x 25 whose keyboard has ended, whose
// standard output is the console, and whose modes switch without effect.
// The settings are public so that a test sets what it needs; the hooks
// are called, when set, after the fake has noted the call. A double with
// a behaviour of its own (a keyboard script) derives from it and sets the
// hooks.
class FakeTerminal : public console::Terminal {
 public:
  FakeTerminal() = default;
  // The hooks of a derived double may refer to it.
  FakeTerminal(const FakeTerminal&) = delete;
  FakeTerminal& operator=(const FakeTerminal&) = delete;

  // How it answers.
  bool is_terminal = true;
  console::TerminalSize size{};
  bool standard_output_is_console = true;
  std::function<std::size_t()> output_queued;            // unset: nothing queued
  std::function<void(std::string_view bytes)> on_write;  // e.g. an emulator fed the bytes
  std::function<int(int timeout_ms)> read_byte;          // unset: the end of input
  std::function<void()> on_discard;                      // DiscardInput
  std::function<void(bool suspended)> on_modes;          // SuspendModes (true), ResumeModes

  // What it was given.
  std::vector<std::string> writes;  // each write (restores too) on its own
  std::string written;              // all of them one after another
  std::string standard_output;
  std::string prepared_restore;  // the last restore prepared for an ending signal
  int discards = 0;
  std::vector<std::string> switches;  // "suspend" and "resume", in order

  bool IsTerminal() const override { return is_terminal; }
  void Write(std::string_view bytes) override {
    writes.emplace_back(bytes);
    written += bytes;
    if (on_write) on_write(bytes);
  }
  void PrepareRestore(std::string_view bytes) override { prepared_restore = bytes; }
  console::TerminalSize Size() const override { return size; }
  std::size_t OutputQueued() const override { return output_queued ? output_queued() : 0; }
  bool StandardOutputIsConsole() const override { return standard_output_is_console; }
  void WriteStandardOutput(std::string_view bytes) override { standard_output += bytes; }

  int ReadByte(int timeout_ms) override {
    return read_byte ? read_byte(timeout_ms) : console::kReadEndOfInput;
  }
  void DiscardInput() override {
    ++discards;
    if (on_discard) on_discard();
  }

  void SuspendModes() override {
    switches.emplace_back("suspend");
    if (on_modes) on_modes(true);
  }
  void ResumeModes() override {
    switches.emplace_back("resume");
    if (on_modes) on_modes(false);
  }
};

}  // namespace test_doubles
