// A stand-in for the command interpreter named by COMSPEC in the tests. It
// appends to the file named by STAND_IN_RECORD what it found at its start:
// its arguments, which of the standard descriptors are open, the terminal
// modes of its standard input, the signals it finds ignored and the
// signals blocked.
//
// Further behaviour, asked for through the environment:
//   STAND_IN_EXIT=n          exit with code n (default 0)
//   STAND_IN_SCRIBBLE=1      clear the terminal and write a line on it
//   STAND_IN_KILL_PARENT=1   send SIGINT to the parent before leaving
//   STAND_IN_AWAIT_BREAK=1   write "AWAITING BREAK", wait for SIGINT (at
//                            most 10 s) and note whether it came
//   STAND_IN_SPAWN=1         start a child of its own that sleeps, note
//                            both process ids, write "TOOL RUNNING" and
//                            sleep (at most 60 s), as an interpreter that
//                            runs the tool as its child does
//   STAND_IN_IGNORE_TERM=1   ignore SIGTERM and SIGHUP first (the child
//                            started by STAND_IN_SPAWN too)
//   STAND_IN_READ_LINE=1     write "READING A LINE", read one line from
//                            standard input in the modes found and note it
#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

std::atomic<bool> g_break_seen{false};

// The exit code when the record cannot be written or a disposition asked
// for cannot be set: no test asks for it, so the test fails on it instead
// of reading a record that misses lines.
constexpr int kStandInFailed = 70;

extern "C" void OnBreak(int) { g_break_seen = true; }

bool Asked(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && std::strcmp(value, "1") == 0;
}

struct NamedSignal {
  int number;
  const char* name;
};
constexpr NamedSignal kSignals[] = {
    {SIGHUP, "HUP"},     {SIGINT, "INT"},   {SIGQUIT, "QUIT"},     {SIGILL, "ILL"},
    {SIGTRAP, "TRAP"},   {SIGABRT, "ABRT"}, {SIGBUS, "BUS"},       {SIGFPE, "FPE"},
    {SIGUSR1, "USR1"},   {SIGSEGV, "SEGV"}, {SIGUSR2, "USR2"},     {SIGPIPE, "PIPE"},
    {SIGALRM, "ALRM"},   {SIGTERM, "TERM"}, {SIGCHLD, "CHLD"},     {SIGCONT, "CONT"},
    {SIGTSTP, "TSTP"},   {SIGTTIN, "TTIN"}, {SIGTTOU, "TTOU"},     {SIGURG, "URG"},
    {SIGXCPU, "XCPU"},   {SIGXFSZ, "XFSZ"}, {SIGVTALRM, "VTALRM"}, {SIGPROF, "PROF"},
    {SIGWINCH, "WINCH"}, {SIGIO, "IO"},     {SIGSYS, "SYS"},
};

// The signal's name, or its number where it has none here (the real-time
// signals).
std::string SignalName(int signo) {
  for (const NamedSignal& s : kSignals) {
    if (s.number == signo) return s.name;
  }
  return std::to_string(signo);
}

// Which of the descriptors 0, 1 and 2 are open ("012": all of them).
std::string OpenStandardDescriptors() {
  std::string open;
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) open += static_cast<char>('0' + fd);
  }
  return open;
}

// Appends a formatted line to the record; ends the stand-in if it fails.
__attribute__((format(printf, 2, 3))) void Note(FILE* out, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int written = std::vfprintf(out, format, arguments);
  va_end(arguments);
  if (written < 0) std::_Exit(kStandInFailed);
}

void WriteRecord(FILE* out, const std::string& standard_fds, int argc, char** argv) {
  Note(out, "start\nargc=%d\n", argc);
  for (int i = 0; i < argc; ++i) Note(out, "argv[%d]=%s\n", i, argv[i]);
  Note(out, "standard_fds=%s\n", standard_fds.c_str());
  termios modes{};
  if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &modes) == 0) {
    Note(out, "tty=1\niflag=%lx\noflag=%lx\ncflag=%lx\nlflag=%lx\n",
         static_cast<unsigned long>(modes.c_iflag), static_cast<unsigned long>(modes.c_oflag),
         static_cast<unsigned long>(modes.c_cflag), static_cast<unsigned long>(modes.c_lflag));
  } else {
    Note(out, "tty=0\n");
  }
  // Ignored dispositions are what an exec keeps (handlers go back to the
  // default); a runtime's own handlers, a sanitizer's, are left out.
  std::string ignored;
  for (int signo = 1; signo < NSIG; ++signo) {
    struct sigaction action {};
    if (signo == SIGKILL || signo == SIGSTOP || sigaction(signo, nullptr, &action) != 0) continue;
    if ((action.sa_flags & SA_SIGINFO) != 0 || action.sa_handler != SIG_IGN) continue;
    if (!ignored.empty()) ignored += ',';
    ignored += SignalName(signo);
  }
  Note(out, "ignored=%s\n", ignored.c_str());
  sigset_t mask;
  sigprocmask(SIG_BLOCK, nullptr, &mask);
  int blocked = 0;
  for (int signo = 1; signo < NSIG; ++signo) blocked += sigismember(&mask, signo) == 1 ? 1 : 0;
  Note(out, "blocked=%d\n", blocked);
  // Whether its process group is a group of its own and the terminal's
  // foreground group.
  Note(out, "own_group=%d\n", getpgrp() == getpid() ? 1 : 0);
  Note(out, "foreground=%d\n",
       isatty(STDIN_FILENO) && tcgetpgrp(STDIN_FILENO) == getpgrp() ? 1 : 0);
}

void SleepSeconds(int seconds) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace

int main(int argc, char** argv) {
  struct sigaction on_break {};
  on_break.sa_handler = OnBreak;
  sigemptyset(&on_break.sa_mask);
  // Before the record file takes a free descriptor.
  const std::string standard_fds = OpenStandardDescriptors();
  FILE* out = nullptr;
  if (const char* record = std::getenv("STAND_IN_RECORD")) out = std::fopen(record, "a");
  if (out != nullptr) {
    WriteRecord(out, standard_fds, argc, argv);
    if (std::fflush(out) != 0) return kStandInFailed;
  }

  if (Asked("STAND_IN_IGNORE_TERM")) {
    if (signal(SIGTERM, SIG_IGN) == SIG_ERR || signal(SIGHUP, SIG_IGN) == SIG_ERR) {
      return kStandInFailed;
    }
  }
  if (Asked("STAND_IN_SPAWN")) {
    const pid_t grandchild = fork();
    if (grandchild == 0) {
      // The record was flushed before the fork: this copy has nothing to
      // write, and the parent's is the one that writes on.
      if (out != nullptr) (void)std::fclose(out);
      SleepSeconds(60);
      _exit(0);
    }
    if (out != nullptr) {
      Note(out, "pid=%d\ngrandchild=%d\n", static_cast<int>(getpid()),
           static_cast<int>(grandchild));
      if (std::fflush(out) != 0) return kStandInFailed;
    }
    const char running[] = "TOOL RUNNING\r\n";
    (void)!write(STDOUT_FILENO, running, sizeof running - 1);
    SleepSeconds(60);
  }
  if (Asked("STAND_IN_SCRIBBLE")) {
    const char scribble[] = "\x1b[2J\x1b[H\x1b[41mSTAND-IN WAS HERE\x1b[0m\r\n";
    (void)!write(STDOUT_FILENO, scribble, sizeof scribble - 1);
  }
  if (Asked("STAND_IN_AWAIT_BREAK")) {
    sigaction(SIGINT, &on_break, nullptr);
    const char waiting[] = "AWAITING BREAK\r\n";
    (void)!write(STDOUT_FILENO, waiting, sizeof waiting - 1);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!g_break_seen && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (out != nullptr) Note(out, "break=%d\n", g_break_seen ? 1 : 0);
  }
  if (Asked("STAND_IN_READ_INPUT")) {
    // Whatever waits for it on the terminal, read without waiting for a
    // line end, as hexadecimal.
    termios saved{};
    const bool tty = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (tty) {
      termios raw = saved;
      raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
      raw.c_cc[VMIN] = 0;
      raw.c_cc[VTIME] = 5;  // tenths of a second without a byte end the read
      tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    std::string input;
    unsigned char byte = 0;
    while (read(STDIN_FILENO, &byte, 1) == 1) {
      char hex[3];
      (void)std::snprintf(hex, sizeof hex, "%02x", byte);  // two digits: it always fits
      input += hex;
    }
    if (tty) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    if (out != nullptr) Note(out, "input=%s\n", input.c_str());
  }
  if (Asked("STAND_IN_READ_LINE")) {
    const char reading[] = "READING A LINE\r\n";
    (void)!write(STDOUT_FILENO, reading, sizeof reading - 1);
    std::string line;
    char c = 0;
    while (read(STDIN_FILENO, &c, 1) == 1 && c != '\n' && c != '\r') line += c;
    if (out != nullptr) Note(out, "line=%s\n", line.c_str());
  }
  if (Asked("STAND_IN_KILL_PARENT")) kill(getppid(), SIGINT);
  if (out != nullptr) {
    Note(out, "end\n");
    if (std::fclose(out) != 0) return kStandInFailed;
  }
  const char* code = std::getenv("STAND_IN_EXIT");
  return code != nullptr ? std::atoi(code) : 0;
}
