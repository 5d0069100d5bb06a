// bbslistc: compiles BBSLIST.DAT, HEADER.TXT and FOOTER.TXT of the working
// directory into the listing HS-BBSL.ANS. Arguments are ignored.
#include <unistd.h>

#include <string_view>

#include "bbslistc/compiler.h"
#include "console/console.h"
#include "console/program_exit.h"
#include "console/render_options.h"
#include "console/signals.h"

namespace {

// Interim terminal: standard output, without escapes unless it is a tty.
class StdoutTerminal final : public console::Terminal {
 public:
  bool IsTerminal() const override { return ::isatty(STDOUT_FILENO) == 1; }
  void Write(std::string_view bytes) override { WriteAll(bytes); }
  console::TerminalSize Size() const override { return {}; }
  int ReadByte(int) override { return console::kReadEndOfInput; }
  void DiscardInput() override {}
  bool StandardOutputIsConsole() const override { return true; }
  void WriteStandardOutput(std::string_view bytes) override { WriteAll(bytes); }

 private:
  static void WriteAll(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
      if (n <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }
};

}  // namespace

int main() {
  try {
    console::SignalHandlers signals;
    StdoutTerminal terminal;
    const console::RenderOptions options =
        console::RenderOptionsFromEnvironment(terminal.IsTerminal());
    console::Console console(terminal, options);
    bbslistc::Compiler compiler(console);
    compiler.Run();
  } catch (const console::ProgramExit& exit) {
    return exit.code;
  }
}
