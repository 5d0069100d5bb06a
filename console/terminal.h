// The platform behind the console, in three narrow parts: the display
// (where the rendered bytes go, what kind of display it is, its size), the
// keyboard's bytes, and the terminal's modes with job control. The
// console draws through a Display; the key read reads a KeySource; the
// hand-over of the terminal (a child's run, a stop) switches TerminalModes.
// PosixTerminal (posix_terminal.h) is all three; tests implement only the
// parts they use.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "console/model/text_mode.h"

namespace console {

struct TerminalSize {
  int columns = kColumns;
  int rows = kRows;
  // The part of the 80 x 25 screen the terminal shows (its top-left corner).
  int VisibleColumns() const { return std::min(kColumns, columns); }
  int VisibleRows() const { return std::min(kRows, rows); }
};

class Display {
 public:
  virtual ~Display() = default;

  // False when there is no terminal: output is plain text without escapes.
  virtual bool IsTerminal() const = 0;
  // Writes all of bytes at once; signals are held off while it progresses.
  virtual void Write(std::string_view bytes) = 0;
  // The last bytes of the program (the renderer's restore sequence): one
  // write that never waits; what the terminal does not take at once is
  // dropped.
  virtual void WriteRestore(std::string_view bytes) { Write(bytes); }
  // The restore sequence as it stands, kept for a signal that ends the
  // program at once: its handler writes these bytes as WriteRestore
  // would (empty: nothing). Where no signal can reach the display, nothing.
  virtual void PrepareRestore(std::string_view) {}
  virtual TerminalSize Size() const = 0;
  // Bytes written that the device still holds and has not sent (a serial
  // line's output queue); 0 where it cannot tell, as on a pseudo-terminal.
  virtual std::size_t OutputQueued() const { return 0; }

  // Writes to standard output directly (the fatal error report) when it is
  // not the console's own display.
  virtual bool StandardOutputIsConsole() const { return true; }
  virtual void WriteStandardOutput(std::string_view) {}
};

// What ReadByte returns besides a byte value 0-255.
inline constexpr int kReadTimedOut = -1;
inline constexpr int kReadEndOfInput = -2;
inline constexpr int kReadInterrupted = -3;  // a signal arrived

class KeySource {
 public:
  virtual ~KeySource() = default;
  // Next keyboard byte, waiting at most timeout_ms (negative: no limit).
  virtual int ReadByte(int timeout_ms) = 0;
  // Drops keys typed ahead (the break key's rule).
  virtual void DiscardInput() = 0;
};

class TerminalModes {
 public:
  virtual ~TerminalModes() = default;
  // The modes of the program's start, then the program's own modes again.
  virtual void SuspendModes() = 0;
  virtual void ResumeModes() = 0;
  // The terminal's descriptor for job control (its foreground process
  // group), in line mode too; -1 when there is none.
  virtual int ForegroundFd() const { return -1; }
};

// All three parts in one (the real terminal).
class Terminal : public Display, public KeySource, public TerminalModes {};

}  // namespace console
