// A tiny program for the terminal tests: the real PosixTerminal, signal
// handlers and Console, ended through ProgramMain as both programs' main
// is, doing one thing named on the command line:
//   console_probe output|raw normal|wait|fatal|keys|linefeed|throw|delay
// normal: "hello" and a new line, exit 0; wait: "waiting", then examines
// the break flag until a signal ends it; fatal: "x", then the report for
// error 2 with colour 12 current; keys: the codes of the keys typed, in hex, until 'q'; linefeed: a
// bare line feed between "abc" and "d"; throw: "thrown" in colour 12 with the cursor hidden, then
// an exception that is not the program's own; delay: "waiting", then a millisecond wait of 65535
// ms, then "done"; overflow and abort: "crashing" in colour 12 with the cursor hidden, then a
// stack overflow (SIGSEGV) or abort() (SIGABRT), the program's own faults.
#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/posix/clocks.h"
#include "console/posix/posix_signal_flags.h"
#include "console/posix/posix_terminal.h"
#include "console/posix/program_exit.h"
#include "console/posix/signals.h"
#include "console/posix/terminal_environment.h"
#include "console/render/render_options.h"

namespace {

// Recurses until the stack runs out; depth is never negative.
int Overflow(int depth) {
  volatile char frame[4096];
  frame[0] = static_cast<char>(depth);
  if (depth < 0) return 0;
  return Overflow(depth + 1) + frame[0];
}

int Run(console::TerminalMode mode, std::string_view action, console::SignalFlags& signal_flags) {
  console::PosixTerminal terminal(mode, signal_flags);
  console::Console console(terminal,
                           console::RenderOptionsFromEnvironment(terminal.IsTerminal(),
                                                                 console::ReadLocaleEnvironment()),
                           signal_flags);
  console.StartConsole();
  if (action == "normal") {
    console.PutText("hello");
    console.NewLine();
    return console.ExitProgram(0);
  }
  if (action == "wait") {
    console.PutText("waiting");
    console.NewLine();
    for (;;) {
      poll(nullptr, 0, 10);
      console.ExamineBreak();
    }
  }
  if (action == "fatal") {
    console.PutText("x");
    console.SetForeground(console::kLightRed);
    // As bbslistc's fatal report: its text after the screen's.
    console.WriteStandardOutput("Runtime error 002 at 0001:0003.\r\n");
    return 2;
  }
  if (action == "keys") {
    console.PutText("keys:");
    for (;;) {
      const int key = terminal.ReadByte(-1);
      if (key == console::kReadInterrupted) {
        console.ExamineBreak();
        continue;
      }
      if (key < 0 || key == 'q') break;
      char hex[16];
      (void)std::snprintf(hex, sizeof hex, " %02x", key);  // a byte's two digits: it always fits
      console.PutText(hex);
    }
    console.PutText(" end");
    return console.ExitProgram(0);
  }
  if (action == "linefeed") {
    console.PutText("abc");
    console.PutChar(console::kLineFeed);
    console.PutText("d");
    return console.ExitProgram(0);
  }
  if (action == "throw") {
    console.SetForeground(console::kLightRed);
    console.SetCursorVisible(false);
    console.PutText("thrown");
    throw std::runtime_error("not the program's own");
  }
  if (action == "overflow" || action == "abort") {
    console.SetForeground(console::kLightRed);
    console.SetCursorVisible(false);
    console.PutText("crashing");
    if (action == "abort") std::abort();
    return Overflow(static_cast<int>(action.size()));
  }
  if (action == "delay") {
    console::MonotonicClock clock(signal_flags, &console.cancellation_checks());
    console.PutText("waiting");
    console.NewLine();
    clock.DelayMs(65535);
    console.PutText("done");
    return console.ExitProgram(0);
  }
  return 3;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string_view mode = argv[1];
  const std::string_view action = argv[2];
  console::SignalHandlers handlers;
  console::PosixSignalFlags signal_flags;
  return console::ProgramMain("console_probe", signal_flags, [&] {
    return Run(mode == "raw" ? console::TerminalMode::kRawKeys : console::TerminalMode::kOutput,
               action, signal_flags);
  });
}
