// The real terminal on POSIX: the controlling terminal (/dev/tty) when the
// program has one, so that redirecting standard input or output changes
// nothing; otherwise standard output for plain text and standard input for
// keys. One instance per program, made in main: it sets the terminal's
// modes for the program's run and puts back the modes it found when it goes.
// Output alone (bbslistc) started in the background leaves the modes as
// they are; the key mode (quickkeys) takes them anyway, and is stopped by
// the terminal like any full-screen program until it is in the foreground.
// A terminal that has hung up is written to no more.
#pragma once

#include <termios.h>

#include <cstddef>
#include <string_view>

#include "console/platform/signal_flags.h"
#include "console/platform/terminal.h"

namespace console {

enum class TerminalMode {
  // Output only (a program that reads no keys): keys echo as usual, but the tty adds nothing
  // of its own (no "^C" echo, no CR before LF).
  kOutput,
  // Keys one by one (a program driven by keys): no echo, no line editing, no flow
  // control; Ctrl+C, Ctrl+Z, Ctrl+V, Ctrl+S, Ctrl+Q, Ctrl+O arrive as
  // characters; Ctrl+\ stays the break key.
  kRawKeys,
  // The terminal left alone (TERM=dumb or none): plain text on standard
  // output, keys from standard input in the modes found, as without one.
  kStandardStreams,
};

// What a terminal that has hung up (the link dropped: its writes fail with
// EIO, its reads find the end of input) means for the program.
enum class HangUp {
  // Its output is dropped and the program runs on to its end (a SIGHUP,
  // where one reaches it, still ends it): a program whose work is its
  // files (bbslistc) finishes them, and its exit code tells how it went.
  kCarriesOn,
  // A termination request, as SIGHUP makes: a program driven by keys
  // (quickkeys) has nothing left to do, so it ends at once with 255 rather
  // than draw into the dead terminal until its next key read.
  kEndsTheProgram,
};

class PosixTerminal final : public Terminal {
 public:
  // signal_flags: the program's; a wait for the terminal ends when a flag
  // is set, and a hang-up may be a termination request (hang_up).
  PosixTerminal(TerminalMode mode, SignalFlags& signal_flags, HangUp hang_up = HangUp::kCarriesOn);
  ~PosixTerminal() override;
  PosixTerminal(const PosixTerminal&) = delete;
  PosixTerminal& operator=(const PosixTerminal&) = delete;

  bool IsTerminal() const override { return tty_fd_ >= 0; }
  void Write(std::string_view bytes) override;
  void WriteRestore(std::string_view bytes) override;
  void PrepareRestore(std::string_view bytes) override;
  TerminalSize Size() const override;
  std::size_t OutputQueued() const override;  // TIOCOUTQ
  int ReadByte(int timeout_ms) override;
  void DiscardInput() override;
  bool StandardOutputIsConsole() const override;
  void WriteStandardOutput(std::string_view bytes) override;
  void SuspendModes() override;
  void ResumeModes() override;
  // The controlling terminal, or else standard input when it is a
  // terminal (line mode): a child started meanwhile is made its foreground
  // process group.
  int ForegroundFd() const override { return foreground_fd_; }

  // The modes the program runs with, made from the modes found at start.
  static termios ProgramModes(const termios& start, TerminalMode mode);

 private:
  int tty_fd_ = -1;         // the controlling terminal, or -1
  int input_fd_;            // where keys come from
  int output_fd_;           // where the console's bytes go
  int foreground_fd_ = -1;  // for job control, or -1
  TerminalMode mode_;
  SignalFlags& signal_flags_;
  HangUp hang_up_;
  bool input_is_terminal_;  // at start: a hung-up terminal no longer says so
  bool output_is_terminal_;
  bool gone_ = false;               // the terminal has hung up
  bool modes_saved_ = false;        // start_modes_ were read
  bool program_modes_set_ = false;  // program_modes_ are in force
  termios start_modes_{};
  termios program_modes_{};

  // Sets the program's modes, unless the program (output only) is not in
  // the terminal's foreground process group: there it leaves the modes
  // alone rather than be stopped for changing them (SIGTTOU).
  void TakeModes();
  // The terminal has hung up: nothing more is written, and the program
  // goes on or ends as hang_up_ says.
  void NoteHangUp();
};

}  // namespace console
