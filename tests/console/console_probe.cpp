// A tiny program for the terminal tests: the real PosixTerminal, signal
// handlers and Console, doing one thing named on the command line:
//   console_probe output|raw normal|wait|fatal|keys|linefeed
// normal: "hello" and a new line, exit 0; wait: "waiting", then examines
// the break flag until a signal ends it; fatal: the report for error 2;
// keys: the codes of the keys typed, in hex, until 'q'; linefeed: a bare
// line feed between "abc" and "d".
#include <poll.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/posix_terminal.h"
#include "console/program_exit.h"
#include "console/render_options.h"
#include "console/signals.h"

namespace {

int Run(console::TerminalMode mode, std::string_view action) {
  console::PosixTerminal terminal(mode);
  console::SignalHandlers handlers;
  console::Console console(terminal, console::RenderOptionsFromEnvironment(terminal.IsTerminal()));
  try {
    console.StartConsole();
    if (action == "normal") {
      console.PutText("hello");
      console.NewLine();
      console.ExitProgram(0);
    } else if (action == "wait") {
      console.PutText("waiting");
      console.NewLine();
      for (;;) {
        poll(nullptr, 0, 10);
        console.ExamineBreak();
      }
    } else if (action == "fatal") {
      console.PutText("x");
      console.ReportFatalError(2, {0x0001, 0x0003});
    } else if (action == "keys") {
      console.PutText("keys:");
      for (;;) {
        const int key = terminal.ReadByte(-1);
        if (key == console::kReadInterrupted) {
          console.ExamineBreak();
          continue;
        }
        if (key < 0 || key == 'q') break;
        char hex[16];
        std::snprintf(hex, sizeof hex, " %02x", key);
        console.PutText(hex);
      }
      console.PutText(" end");
      console.ExitProgram(0);
    } else if (action == "linefeed") {
      console.PutText("abc");
      console.PutChar(console::kLineFeed);
      console.PutText("d");
      console.ExitProgram(0);
    }
    return 3;
  } catch (const console::ProgramExit& exit) {
    return exit.code;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string_view mode = argv[1];
  return Run(mode == "raw" ? console::TerminalMode::kRawKeys : console::TerminalMode::kOutput,
             argv[2]);
}
