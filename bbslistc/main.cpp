// bbslistc: compiles BBSLIST.DAT, HEADER.TXT and FOOTER.TXT of the working
// directory into the listing HS-BBSL.ANS. Arguments are ignored.
#include "bbslistc/compiler.h"
#include "console/console.h"
#include "console/posix/error_number.h"
#include "console/posix/posix_signal_flags.h"
#include "console/posix/posix_terminal.h"
#include "console/posix/program_exit.h"
#include "console/posix/signals.h"
#include "console/posix/standard_streams.h"
#include "console/posix/terminal_environment.h"
#include "console/render/charset.h"
#include "console/render/render_options.h"

int main() {
  // Before any file is opened, so that none of them becomes a standard
  // stream. Without the null device the run ends as a failed open does,
  // with its error number as exit code; the fatal report is not written,
  // since standard output may be the descriptor that is missing.
  if (const auto failure = console::OpenClosedStandardStreams()) {
    console::ReportStandardStreamFailure("bbslistc", *failure);
    return console::ErrorNumberFor(failure->err, console::FileOperation::kOpen);
  }
  // The handlers first and for the whole of main, so that a signal from
  // the moment the terminal's modes change until the exit code is decided
  // is caught, and the modes are put back on the way out. The flags they
  // set reach every part that examines them from here.
  console::SignalHandlers handlers;
  console::PosixSignalFlags signal_flags;
  return console::ProgramMain("bbslistc", signal_flags, [&signal_flags] {
    // A dumb terminal, or none named, is used as plain streams. A terminal
    // that hangs up without a SIGHUP for the run (a background job) costs
    // the banner, not the listing.
    const console::LocaleEnvironment locale = console::ReadLocaleEnvironment();
    console::PosixTerminal terminal(console::IsPlainTerminal(locale.term)
                                        ? console::TerminalMode::kStandardStreams
                                        : console::TerminalMode::kOutput,
                                    signal_flags, console::HangUp::kCarriesOn);
    console::Console console(terminal,
                             console::RenderOptionsFromEnvironment(terminal.IsTerminal(), locale),
                             signal_flags);
    bbslistc::Compiler compiler(console, signal_flags);
    return compiler.Run();
  });
}
