// The platform behind the console: where the rendered bytes go, what kind
// of display it is, and the keyboard's bytes. PosixTerminal (posix_terminal.h)
// is the real one; tests use their own.
#pragma once

#include <string_view>

#include "console/text_mode.h"

namespace console {

struct TerminalSize {
  int columns = kColumns;
  int rows = kRows;
};

// What ReadByte returns besides a byte value 0-255.
inline constexpr int kReadTimedOut = -1;
inline constexpr int kReadEndOfInput = -2;
inline constexpr int kReadInterrupted = -3;  // a signal arrived

class Terminal {
 public:
  virtual ~Terminal() = default;

  // False when there is no terminal: output is plain text without escapes.
  virtual bool IsTerminal() const = 0;
  // Writes all of bytes at once; signals are held off until it is done.
  virtual void Write(std::string_view bytes) = 0;
  // The last bytes of the program (the renderer's restore sequence): one
  // write that never waits; what the terminal does not take at once is
  // dropped.
  virtual void WriteRestore(std::string_view bytes) { Write(bytes); }
  virtual TerminalSize Size() const = 0;

  // Next keyboard byte, waiting at most timeout_ms (negative: no limit).
  virtual int ReadByte(int timeout_ms) = 0;
  // Drops keys typed ahead (the break key's rule).
  virtual void DiscardInput() = 0;

  // Writes to standard output directly (the fatal error report) when it is
  // not the console's own display.
  virtual bool StandardOutputIsConsole() const = 0;
  virtual void WriteStandardOutput(std::string_view bytes) = 0;

  // While a child program runs: the modes of the program's start, then the
  // program's own modes again.
  virtual void SuspendModes() {}
  virtual void ResumeModes() {}
  // The controlling terminal's descriptor for job control (its foreground
  // process group); -1 when there is none.
  virtual int ForegroundFd() const { return -1; }
};

// A terminal that shows nothing and has no keys: the screen model alone.
class NullTerminal final : public Terminal {
 public:
  bool IsTerminal() const override { return false; }
  void Write(std::string_view) override {}
  TerminalSize Size() const override { return {}; }
  int ReadByte(int) override { return kReadEndOfInput; }
  void DiscardInput() override {}
  bool StandardOutputIsConsole() const override { return true; }
  void WriteStandardOutput(std::string_view) override {}
};

}  // namespace console
