// quickkeys: the sysop's launcher menu for the local tools of the BBS
// package. Arguments are ignored; the only outside value read is COMSPEC.
#include <unistd.h>

#include <optional>

#include "console/console.h"
#include "console/keyboard.h"
#include "console/posix/clocks.h"
#include "console/posix/error_number.h"
#include "console/posix/posix_signal_flags.h"
#include "console/posix/posix_terminal.h"
#include "console/posix/program_exit.h"
#include "console/posix/signals.h"
#include "console/posix/standard_streams.h"
#include "console/posix/terminal_environment.h"
#include "console/render/charset.h"
#include "console/render/render_options.h"
#include "quickkeys/coded_text/ansi_interpreter.h"
#include "quickkeys/coded_text/coded_writer.h"
#include "quickkeys/effects/palette.h"
#include "quickkeys/launcher/main_menu.h"
#include "quickkeys/launcher/program_run.h"
#include "quickkeys/launcher/tool_launcher.h"

int main() {
  // Before any file is opened, so that none of them becomes a standard
  // stream. Without the null device the run ends as a failed open does,
  // with its error number as exit code; the fatal report is not written,
  // since standard output may be the descriptor that is missing.
  if (const auto failure = console::OpenClosedStandardStreams()) {
    console::ReportStandardStreamFailure("quickkeys", *failure);
    return console::ErrorNumberFor(failure->err, console::FileOperation::kOpen);
  }
  // The handlers first and for the whole of main, so that a signal from
  // the moment the terminal's modes change until the exit code is decided
  // is caught, and the modes are put back on the way out. The flags they
  // set reach every part that examines them from here.
  console::SignalHandlers handlers;
  console::PosixSignalFlags signal_flags;
  return console::ProgramMain("quickkeys", signal_flags, [&handlers, &signal_flags] {
    // A dumb terminal, or none named, is used as plain streams.
    // Once the terminal has hung up there is nothing left to do.
    const console::LocaleEnvironment locale = console::ReadLocaleEnvironment();
    console::PosixTerminal terminal(console::IsPlainTerminal(locale.term)
                                        ? console::TerminalMode::kStandardStreams
                                        : console::TerminalMode::kRawKeys,
                                    signal_flags, console::HangUp::kEndsTheProgram);
    // Keys read from a file that is also an output would be read back from
    // what the menu wrote (its letters start the tools): the keyboard
    // input is no use, and the run ends as at its end, writing nothing.
    if (!terminal.IsTerminal()) {
      if (const std::optional<int> output = console::OutputThatIsTheInput()) {
        console::ReportOutputThatIsTheInput("quickkeys", *output);
        return int{console::kExitBreak};
      }
    }
    console::Console console(terminal,
                             console::RenderOptionsFromEnvironment(terminal.IsTerminal(), locale),
                             signal_flags);
    quickkeys::coded_text::AnsiInterpreter interpreter(console);
    quickkeys::coded_text::CodedWriter writer(console, interpreter);
    console::Keyboard keyboard(console, terminal, signal_flags);
    console::MonotonicClock clock(signal_flags, &console.cancellation_checks());
    quickkeys::effects::Palette palette(console, clock);
    quickkeys::launcher::ToolLauncher tools(console, writer, handlers, signal_flags, environ);
    quickkeys::launcher::MainMenu menu(console, writer, keyboard, palette, tools);
    return quickkeys::launcher::RunQuickkeys(console, palette, menu, writer);
  });
}
