#include "console/posix/posix_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "console/model/text_mode.h"
#include "console/posix/signal_hold.h"
#include "console/posix/signal_table.h"
#include "console/posix/signals.h"

namespace console {

namespace {

constexpr const char* kControllingTerminal = "/dev/tty";
constexpr cc_t kCtrlBackslash = 0x1C;  // the break key: VQUIT
constexpr TerminalSize kFallbackSize{kColumns, kRows};

// Waits until fd takes output, with the handled signals let in (mask);
// false when a termination request came meanwhile.
bool AwaitWritable(int fd, const sigset_t& mask, const SignalFlags& signal_flags) {
  for (;;) {
    if (signal_flags.TerminationPending()) return false;
    pollfd p{fd, POLLOUT, 0};
    if (ppoll(&p, 1, nullptr, &mask) > 0) return true;
    if (errno != EINTR) return true;  // the write that follows reports it
  }
}

// Writes all of bytes to fd, whose writes never wait (the program's own
// open of the terminal). The signals are held while a write progresses, so
// that none cuts an escape sequence in half, but not while the terminal
// does not take the bytes (its output stopped, a reader that stopped
// reading): that wait lets them in, and a termination request abandons the
// rest. A terminal that has gone (EIO) or any other lasting failure drops
// the rest too (console output never fails for the program); its errno is
// returned, 0 otherwise.
int WriteAllNonBlocking(int fd, std::string_view bytes, const SignalFlags& signal_flags) {
  const SignalHold hold(HeldSignalSet());
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if ((n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) || n == 0) {
      if (!AwaitWritable(fd, hold.wait_mask(), signal_flags)) return 0;
    } else {
      return errno;
    }
  }
  return 0;
}

// Writes all of bytes to fd, a descriptor shared with others (standard
// output without a terminal: plain text, no escape sequence to keep
// whole), whose writes may wait. Each write starts once the descriptor
// takes output and runs with the signals let in, so a termination request
// ends a wait inside it as well (the write returns early). A lasting
// failure drops the rest; its errno is returned, 0 otherwise.
int WriteAllBlocking(int fd, std::string_view bytes, const SignalFlags& signal_flags) {
  while (!bytes.empty()) {
    {
      const SignalHold hold(HeldSignalSet());
      if (!AwaitWritable(fd, hold.wait_mask(), signal_flags)) return 0;
    }
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n == 0) {
      return 0;
    } else if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
      return errno;
    }
  }
  return 0;
}

// True when fd is a terminal that has hung up (its link dropped: a
// pseudo-terminal's other side closed, a modem's carrier lost). Its
// writes then fail with EIO and its reads find the end of input; EIO
// alone also comes to a background process group that may not use the
// terminal, which has not gone.
bool HungUp(int fd) {
  pollfd p{fd, POLLOUT, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & POLLHUP) != 0;
}

// True when fd is the terminal that tty (the program's open of /dev/tty)
// stands for. /dev/tty's own device number says nothing about which
// terminal it is; the terminal driver gives the real one (TIOCGDEV), and
// where it cannot, the terminal whose session is the program's is the
// controlling one.
bool IsTheTerminal(int fd, int tty) {
  if (!isatty(fd)) return false;
#ifdef TIOCGDEV
  unsigned int device = 0;
  struct stat st {};
  if (ioctl(tty, TIOCGDEV, &device) == 0 && fstat(fd, &st) == 0) {
    return S_ISCHR(st.st_mode) && st.st_rdev == static_cast<dev_t>(device);
  }
#endif
  const pid_t session = tcgetsid(tty);
  return session >= 0 && tcgetsid(fd) == session;
}

// Sets the modes at once (TCSANOW): output already written has been
// processed by the modes in force when it was written, and keys typed
// ahead stay. Waiting for the output to drain could wait for ever on a
// terminal whose output is stopped.
void SetModes(int fd, const termios& modes) {
  while (tcsetattr(fd, TCSANOW, &modes) != 0 && errno == EINTR) {
  }
}

}  // namespace

termios PosixTerminal::ProgramModes(const termios& start, TerminalMode mode) {
  termios t = start;
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);    // LF moves down only; the renderer sends CR itself
  t.c_lflag &= ~static_cast<tcflag_t>(ECHOCTL);  // the program writes "^C" itself, once
  t.c_lflag |= NOFLSH;                           // a break keeps output already written
  if (mode == TerminalMode::kRawKeys) {
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);  // no echo, no line editing
    t.c_lflag |= ISIG;                                            // Ctrl+\ still signals
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF |            // Ctrl+S, Ctrl+Q are keys
                                        ICRNL | INLCR | IGNCR |   // Enter stays 13
                                        ISTRIP | INPCK | BRKINT);
    t.c_cflag |= CS8;
    t.c_cc[VINTR] = _POSIX_VDISABLE;   // Ctrl+C arrives as 3
    t.c_cc[VSUSP] = _POSIX_VDISABLE;   // Ctrl+Z arrives as 26
    t.c_cc[VLNEXT] = _POSIX_VDISABLE;  // Ctrl+V arrives as 22
#ifdef VDSUSP
    t.c_cc[VDSUSP] = _POSIX_VDISABLE;
#endif
#ifdef VDISCARD
    t.c_cc[VDISCARD] = _POSIX_VDISABLE;  // Ctrl+O arrives as 15
#endif
    t.c_cc[VQUIT] = kCtrlBackslash;
    t.c_cc[VMIN] = 1;  // reads wait in poll(), a read takes what is there
    t.c_cc[VTIME] = 0;
  }
  return t;
}

PosixTerminal::PosixTerminal(TerminalMode mode, SignalFlags& signal_flags, HangUp hang_up)
    : input_fd_(STDIN_FILENO),
      output_fd_(STDOUT_FILENO),
      mode_(mode),
      signal_flags_(signal_flags),
      hang_up_(hang_up),
      input_is_terminal_(isatty(STDIN_FILENO) == 1),
      output_is_terminal_(isatty(STDOUT_FILENO) == 1) {
  // Standard input is the terminal for job control where the program has
  // no descriptor of its own: line mode hands it over too.
  if (input_is_terminal_) foreground_fd_ = STDIN_FILENO;
  if (mode == TerminalMode::kStandardStreams) return;
  const int fd = open(kControllingTerminal, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  if (!isatty(fd)) {
    close(fd);
    return;
  }
  // The program's own open of the terminal: non-blocking, so that no
  // write waits unseen (the shell's descriptors are not affected).
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  tty_fd_ = fd;
  input_fd_ = fd;
  output_fd_ = fd;
  foreground_fd_ = fd;
  input_is_terminal_ = true;
  output_is_terminal_ = true;
  if (tcgetattr(fd, &start_modes_) == 0) {
    modes_saved_ = true;
    program_modes_ = ProgramModes(start_modes_, mode);
    TakeModes();
  }
}

PosixTerminal::~PosixTerminal() {
  if (tty_fd_ < 0) return;
  SuspendModes();
  PrepareRestore({});
  close(tty_fd_);
}

void PosixTerminal::Write(std::string_view bytes) {
  if (gone_) return;
  const int failure = output_fd_ == tty_fd_ ? WriteAllNonBlocking(output_fd_, bytes, signal_flags_)
                                            : WriteAllBlocking(output_fd_, bytes, signal_flags_);
  if (failure == EIO && output_is_terminal_ && HungUp(output_fd_)) NoteHangUp();
}

void PosixTerminal::WriteRestore(std::string_view bytes) {
  if (tty_fd_ < 0 || bytes.empty() || gone_) return;
  const SignalHold hold(HeldSignalSet());
  const ssize_t written = write(tty_fd_, bytes.data(), bytes.size());
  (void)written;  // a terminal that does not take it is left as it is
}

void PosixTerminal::PrepareRestore(std::string_view bytes) {
  if (tty_fd_ >= 0) console::PrepareRestore(tty_fd_, bytes);
}

TerminalSize PosixTerminal::Size() const {
  winsize w{};
  if (ioctl(output_fd_, TIOCGWINSZ, &w) != 0 || w.ws_col == 0 || w.ws_row == 0) {
    return kFallbackSize;
  }
  return TerminalSize{w.ws_col, w.ws_row};
}

std::size_t PosixTerminal::OutputQueued() const {
  int queued = 0;
  if (ioctl(output_fd_, TIOCOUTQ, &queued) != 0 || queued < 0) return 0;
  return static_cast<std::size_t>(queued);
}

int PosixTerminal::ReadByte(int timeout_ms) {
  // The handled signals are held off from the flag test until ppoll waits,
  // so a break that comes just before the wait still ends it at once.
  SignalHold hold(HeldSignalSet());
  if (signal_flags_.AnySet()) return kReadInterrupted;
  pollfd p{input_fd_, POLLIN, 0};
  timespec limit{timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
  const int ready = ppoll(&p, 1, timeout_ms < 0 ? nullptr : &limit, &hold.wait_mask());
  if (ready < 0) return errno == EINTR ? kReadInterrupted : kReadEndOfInput;
  if (ready == 0) return kReadTimedOut;
  // One byte at a time: keys typed ahead that the program has not yet
  // asked for stay with the terminal, so a tool started now reads them.
  unsigned char byte = 0;
  const ssize_t n = read(input_fd_, &byte, 1);
  if (n > 0) return byte;
  if (n < 0 && errno == EINTR) return kReadInterrupted;
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return kReadTimedOut;
  // The end of input: of a file or a pipe, typed (Ctrl+D in line mode),
  // or the terminal has gone.
  if (input_is_terminal_ && HungUp(input_fd_)) NoteHangUp();
  return kReadEndOfInput;
}

void PosixTerminal::DiscardInput() {
  if (tty_fd_ >= 0) tcflush(tty_fd_, TCIFLUSH);
}

bool PosixTerminal::StandardOutputIsConsole() const {
  // Without a terminal the console's plain text also goes to standard
  // output, but the report is written there unchanged, CR LF included.
  return tty_fd_ >= 0 && IsTheTerminal(STDOUT_FILENO, tty_fd_);
}

void PosixTerminal::WriteStandardOutput(std::string_view bytes) {
  WriteAllBlocking(STDOUT_FILENO, bytes, signal_flags_);
}

void PosixTerminal::NoteHangUp() {
  gone_ = true;
  if (hang_up_ == HangUp::kEndsTheProgram) signal_flags_.RequestTerminationForHangUp();
}

void PosixTerminal::TakeModes() {
  if (!modes_saved_ || program_modes_set_) return;
  if (mode_ == TerminalMode::kOutput && tcgetpgrp(tty_fd_) != getpgrp()) return;
  // Armed first: a signal that ends the program puts back the start
  // modes from the moment the program's own may be in force.
  ArmModeRestore(tty_fd_, start_modes_);
  SetModes(tty_fd_, program_modes_);
  program_modes_set_ = true;
}

void PosixTerminal::SuspendModes() {
  if (!program_modes_set_) return;
  SetModes(tty_fd_, start_modes_);
  DisarmModeRestore();
  program_modes_set_ = false;
}

void PosixTerminal::ResumeModes() {
  // Set again in any case: while the program stood still the shell may
  // have changed them.
  program_modes_set_ = false;
  TakeModes();
}

}  // namespace console
