// bbslistc: compiles BBSLIST.DAT, HEADER.TXT and FOOTER.TXT of the working
// directory into the listing HS-BBSL.ANS. Arguments are ignored.
#include "bbslistc/compiler.h"
#include "console/charset.h"
#include "console/console.h"
#include "console/posix_terminal.h"
#include "console/program_exit.h"
#include "console/render_options.h"
#include "console/signals.h"

int main() {
  try {
    // The handlers first, so that a signal from the moment the terminal's
    // modes change is caught and the modes are put back on the way out.
    console::SignalHandlers handlers;
    // A dumb terminal, or none named, is used as plain streams.
    console::PosixTerminal terminal(console::PlainTerminalFromEnvironment()
                                        ? console::TerminalMode::kStandardStreams
                                        : console::TerminalMode::kOutput);
    console::Console console(terminal,
                             console::RenderOptionsFromEnvironment(terminal.IsTerminal()));
    bbslistc::Compiler compiler(console);
    compiler.Run();
  } catch (const console::ProgramExit& exit) {
    return exit.code;
  }
}
