// A tiny program for the key read tests: on its terminal in raw-key mode
// it writes "ready", waits DELAY_MS, then reads COUNT keys (0: until the
// program ends) and writes each code in decimal followed by a blank, then
// "done". With REPORT_PATH it also writes there, once the program ends,
// the exit code and how many bytes were still waiting in the terminal's
// input queue before its modes were put back ("exit=255 left=0"), and on a
// second line how many bytes waited and whether a break was pending when
// the wait ended ("wait: queued=6 break=1"), so that a test can tell
// whether what it sent came within the wait.
//
// usage: key_probe DELAY_MS COUNT [REPORT_PATH]
// A report that cannot be written ends the probe with kReportNotWritten, an
// exit code no test expects.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "console/keyboard.h"
#include "console/posix/clocks.h"
#include "console/posix/posix_signal_flags.h"
#include "console/posix/posix_terminal.h"
#include "console/posix/program_exit.h"
#include "console/posix/signals.h"
#include "console/posix/terminal_environment.h"
#include "console/render/render_options.h"

namespace {

constexpr int kReportNotWritten = 3;

// Bytes waiting in the controlling terminal's input queue; -1 without one.
int InputWaiting() {
  const int tty = open("/dev/tty", O_RDONLY | O_NOCTTY);
  if (tty < 0) return -1;
  int waiting = -1;
  if (ioctl(tty, FIONREAD, &waiting) != 0) waiting = -1;
  close(tty);
  return waiting;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const auto delay_ms = static_cast<std::uint16_t>(std::atoi(argv[1]));
  const int count = std::atoi(argv[2]);
  int code = 0;
  int waiting = -1;
  int queued_after_wait = -1;
  bool break_after_wait = false;
  {
    console::PosixSignalFlags signal_flags;
    console::PosixTerminal terminal(console::TerminalMode::kRawKeys, signal_flags);
    console::SignalHandlers handlers;
    console::Console console(terminal,
                             console::RenderOptionsFromEnvironment(
                                 terminal.IsTerminal(), console::ReadLocaleEnvironment()),
                             signal_flags);
    console::Keyboard keyboard(console, terminal, signal_flags);
    console::MonotonicClock clock(signal_flags);
    try {
      console.StartConsole();
      console.PutText("ready");
      console.NewLine();
      clock.DelayMs(delay_ms);
      queued_after_wait = InputWaiting();
      break_after_wait = signal_flags.BreakPending();
      for (int i = 0; count == 0 || i < count; ++i) {
        console.PutText(console::ShortString(std::to_string(keyboard.ReadKeyChar()) + " "));
      }
      console.PutText("done");
      console.NewLine();
    } catch (const console::ProgramExit& exit) {
      code = exit.code;
    }
    waiting = InputWaiting();
  }
  if (argc > 3) {
    FILE* report = std::fopen(argv[3], "w");
    if (report == nullptr) return kReportNotWritten;
    const bool written = std::fprintf(report, "exit=%d left=%d\nwait: queued=%d break=%d", code,
                                      waiting, queued_after_wait, break_after_wait ? 1 : 0) > 0;
    if (std::fclose(report) != 0 || !written) return kReportNotWritten;
  }
  return code;
}
