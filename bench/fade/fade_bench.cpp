// Benchmark of the palette fade as the program runs it: a child process on
// a pseudo-terminal of its own (the real PosixTerminal, Console, renderer
// and monotonic clock) draws a screen and fades it out and in at 20 ms a
// step, while this process drains the terminal's output. Reported per
// fade: the wall time (ideal 64 x 20 ms = 1.28 s), and per step the bytes
// written and the CPU time spent between two waits.
//
// Screens: the launcher's main menu, a screen full of coloured text, and
// the worst case of every cell in other colours than its neighbours.
// Colour depths: true colour and the 256-colour palette; the Linux
// console (TERM=linux), where a step sends only the palette entries that
// changed; and the menu on a terminal without bce (GNU screen's
// screen-256color).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "bench/common/cpu_seconds.h"
#include "console/console.h"
#include "console/keyboard.h"
#include "console/posix/clocks.h"
#include "console/posix/posix_signal_flags.h"
#include "console/posix/posix_terminal.h"
#include "console/posix/program_exit.h"
#include "console/posix/signals.h"
#include "console/posix/terminal_environment.h"
#include "console/render/render_options.h"
#include "quickkeys/coded_text/ansi_interpreter.h"
#include "quickkeys/coded_text/coded_writer.h"
#include "quickkeys/effects/palette.h"
#include "quickkeys/launcher/main_menu.h"
#include "quickkeys/launcher/tool_launcher.h"
#include "tests/doubles/counting_display.h"
#include "tests/support/pty_child/pty_child.h"

namespace {

constexpr std::uint16_t kStepMs = 20;
constexpr int kSteps = 64;

using bench::CpuSeconds;
using test_doubles::CountingTerminal;

struct StepFigures {
  std::size_t bytes = 0;
  std::size_t writes = 0;
  double cpu_seconds = 0;
};

// The real monotonic wait, noting what each step (the work since the
// previous wait) wrote and how much CPU time it took.
class MeasuringClock final : public console::Clock {
 public:
  MeasuringClock(const CountingTerminal& terminal, const console::SignalFlags& signal_flags)
      : terminal_(terminal), clock_(signal_flags) {
    Restart();
  }

  void Restart() {
    steps_.clear();
    last_bytes_ = terminal_.bytes();
    last_writes_ = terminal_.writes();
    last_cpu_ = CpuSeconds();
  }
  void DelayMs(std::uint16_t ms) override {
    steps_.push_back({terminal_.bytes() - last_bytes_, terminal_.writes() - last_writes_,
                      CpuSeconds() - last_cpu_});
    clock_.DelayMs(ms);
    last_bytes_ = terminal_.bytes();
    last_writes_ = terminal_.writes();
    last_cpu_ = CpuSeconds();
  }
  std::chrono::microseconds Now() const override { return clock_.Now(); }
  const std::vector<StepFigures>& steps() const { return steps_; }

 private:
  const CountingTerminal& terminal_;
  console::MonotonicClock clock_;
  std::vector<StepFigures> steps_;
  std::size_t last_bytes_ = 0;
  std::size_t last_writes_ = 0;
  double last_cpu_ = 0;
};

enum class ScreenKind { kMenu, kColouredText, kEveryCellItsOwnColours };

// A screen full of coloured text as an ANSI screen or a listing has it:
// words of a few letters, each in the next of the 15 colours, on a
// background of its own for each row; row 25 is left blank so that
// nothing scrolls.
void DrawColouredText(console::Console& console) {
  console.SetBackground(0);
  console.ClearScreen();
  constexpr std::string_view kWords[] = {"Board",   "sysop", "node", "ANSI",
                                         "callers", "files", "door", "mail"};
  std::size_t word = 0;
  for (int row = 1; row < console::kRows; ++row) {
    console.MoveCursor(1, static_cast<std::uint8_t>(row));
    console.SetBackground(static_cast<std::uint8_t>(row % 8));
    std::string line;
    while (line.size() < console::kColumns) {
      std::string_view w = kWords[word % std::size(kWords)];
      console.SetForeground(static_cast<std::uint8_t>(1 + word % 15));
      ++word;
      std::string text(w);
      text.push_back(' ');
      text = text.substr(0, console::kColumns - line.size());
      line += text;
      console.PutText(console::ShortString(text));
    }
  }
  console.MoveCursor(1, console::kRows);
}

// The worst case: every cell a character in other colours than its
// neighbours (all 128 pairs of 16 colours on 8 backgrounds); row 25 is left blank so that
// nothing scrolls.
void DrawFullColour(console::Console& console) {
  console.SetBackground(0);
  console.ClearScreen();
  for (int row = 1; row < console::kRows; ++row) {
    console.MoveCursor(1, static_cast<std::uint8_t>(row));
    std::string line;
    for (int column = 1; column <= console::kColumns; ++column) {
      const int pair = (row * console::kColumns + column) % 128;
      console.SetForeground(static_cast<std::uint8_t>(pair % 16));
      console.SetBackground(static_cast<std::uint8_t>(pair / 16));
      console.PutChar(static_cast<std::uint8_t>('A' + (column + row) % 26));
    }
  }
  console.MoveCursor(1, console::kRows);
}

// Runs in the child on the pseudo-terminal; writes one line of figures per
// fade to report_fd.
int RunChild(ScreenKind kind, int report_fd) {
  console::PosixSignalFlags signal_flags;
  console::PosixTerminal real(console::TerminalMode::kRawKeys, signal_flags);
  console::SignalHandlers handlers;
  CountingTerminal terminal(real);
  console::Console console(terminal,
                           console::RenderOptionsFromEnvironment(terminal.IsTerminal(),
                                                                 console::ReadLocaleEnvironment()),
                           signal_flags, &real, &real);
  console.StartConsole();
  quickkeys::coded_text::AnsiInterpreter interpreter(console);
  quickkeys::coded_text::CodedWriter writer(console, interpreter);
  console::Keyboard keyboard(console, real, signal_flags);
  MeasuringClock clock(terminal, signal_flags);
  quickkeys::effects::Palette palette(console, clock);
  quickkeys::launcher::ToolLauncher tools(console, writer, handlers, signal_flags, environ);
  quickkeys::launcher::MainMenu menu(console, writer, keyboard, palette, tools);

  std::string report;
  auto fade = [&](const char* name, bool out) {
    clock.Restart();
    const auto start = std::chrono::steady_clock::now();
    if (out) {
      palette.FadeOut(kStepMs);
    } else {
      palette.FadeIn(kStepMs);
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::size_t total = 0, most = 0, writes = 0;
    double cpu = 0, cpu_most = 0;
    for (const StepFigures& s : clock.steps()) {
      total += s.bytes;
      most = std::max(most, s.bytes);
      writes += s.writes;
      cpu += s.cpu_seconds;
      cpu_most = std::max(cpu_most, s.cpu_seconds);
    }
    char line[256];
    // About 130 characters with figures of any size a run gives: it fits.
    (void)std::snprintf(line, sizeof line,
                        "  %-8s wall %.4f s | bytes/step mean %zu max %zu | writes/step %.2f | "
                        "cpu/step mean %.1f us max %.1f us\n",
                        name, wall, total / clock.steps().size(), most,
                        static_cast<double>(writes) / static_cast<double>(clock.steps().size()),
                        cpu / static_cast<double>(clock.steps().size()) * 1e6, cpu_most * 1e6);
    report += line;
  };

  try {
    switch (kind) {
      case ScreenKind::kMenu:
        menu.DrawMenu();
        break;
      case ScreenKind::kColouredText:
        DrawColouredText(console);
        break;
      case ScreenKind::kEveryCellItsOwnColours:
        DrawFullColour(console);
        break;
    }
    fade("fade-out", true);
    fade("fade-in", false);
    fade("fade-out", true);
  } catch (const console::ProgramExit& e) {
    return e.code;
  }
  if (write(report_fd, report.data(), report.size()) < 0) return 1;
  return 0;
}

int Run(ScreenKind kind, const char* colorterm, const char* term) {
  int report[2];
  if (pipe(report) != 0) return 1;
  const test_support::PtyChild child =
      test_support::StartOnPty(console::kColumns, console::kRows, [&] {
        close(report[0]);
        setenv("TERM", term, 1);
        if (colorterm) {
          setenv("COLORTERM", colorterm, 1);
        } else {
          unsetenv("COLORTERM");
        }
        setenv("LANG", "C.UTF-8", 1);
        return RunChild(kind, report[1]);
      });
  close(report[1]);
  if (child.pid < 0) return 1;
  std::size_t drained = 0;
  const int status = test_support::DrainUntilExit(child, &drained);
  std::string text;
  char buffer[4096];
  ssize_t got;
  while ((got = read(report[0], buffer, sizeof buffer)) > 0) {
    text.append(buffer, static_cast<std::size_t>(got));
  }
  std::printf("%s", text.c_str());
  std::printf("  (%zu bytes read from the terminal in all; child status %d)\n", drained, status);
  close(report[0]);
  close(child.master);
  return status == 0 ? 0 : 1;
}

}  // namespace

int main() {
  struct Scenario {
    const char* title;
    ScreenKind kind;
    const char* colorterm;
    const char* term;
  };
  const Scenario scenarios[] = {
      {"menu screen, true colour", ScreenKind::kMenu, "truecolor", "xterm-256color"},
      {"menu screen, 256 colours", ScreenKind::kMenu, nullptr, "xterm-256color"},
      {"screen full of coloured text, true colour", ScreenKind::kColouredText, "truecolor",
       "xterm-256color"},
      {"screen full of coloured text, 256 colours", ScreenKind::kColouredText, nullptr,
       "xterm-256color"},
      {"every cell its own colours (worst case), true colour", ScreenKind::kEveryCellItsOwnColours,
       "truecolor", "xterm-256color"},
      {"every cell its own colours (worst case), 256 colours", ScreenKind::kEveryCellItsOwnColours,
       nullptr, "xterm-256color"},
      {"menu screen, the Linux console's palette", ScreenKind::kMenu, nullptr, "linux"},
      {"every cell its own colours (worst case), the Linux console's palette",
       ScreenKind::kEveryCellItsOwnColours, nullptr, "linux"},
      // GNU screen's default type, which has no bce: coloured blanks are
      // written as spaces.
      {"menu screen, 256 colours, no bce (screen-256color)", ScreenKind::kMenu, nullptr,
       "screen-256color"},
  };
  std::printf("64-step fades at %u ms a step (ideal %.2f s)\n", unsigned{kStepMs},
              kSteps * kStepMs / 1000.0);
  int failures = 0;
  for (const Scenario& s : scenarios) {
    std::printf("%s:\n", s.title);
    (void)std::fflush(stdout);  // the title shown before its run; the exit flushes the rest
    if (Run(s.kind, s.colorterm, s.term) != 0) ++failures;
  }
  return failures == 0 ? 0 : 1;
}
