// The start of the BBS package's local tools through the command
// interpreter named by COMSPEC, with the wait for its end and the message
// for a start that failed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "console/model/short_string.h"
#include "console/platform/signal_flags.h"
#include "console/posix/signals.h"
#include "quickkeys/coded_text/coded_writer.h"

namespace quickkeys::launcher {

inline constexpr std::size_t kToolCommandCapacity = 127;

// Written when the interpreter could not be started: one sentence in
// letter-glyph styling, substitute glyphs in light blue, plain letters in
// blue, its first letter in the colour current at that moment.
inline constexpr std::string_view kStartFailureMessage =
    "i`9\x9F `1Y`9\x99`1U G`9\xEE\xC5 \xC5`1Hi`9$ `1M`9\xEE$$\x8E`1G`9\xEE .. `1C`9\x99"
    "`1NGR`9\x8E`1D`9$ \xC5`1Hi`9$ `1i`9$ \x8E `1B`9\x96`1G";

class ToolLauncher {
 public:
  // environment is the variable that holds the program's environment (a
  // null-terminated array, environ in the program); it is read at each start.
  // signal_flags: the program's, looked at while the child runs and after.
  ToolLauncher(console::Console& console, coded_text::CodedWriter& writer,
               const console::SignalHandlers& handlers, console::SignalFlags& signal_flags,
               char** const& environment);

  // Runs the command through the interpreter and waits for its end; writes
  // the failure message when the start failed, then a new line in any case.
  void RunLocalTool(const console::ShortString& command);

  // The start status of the last start: 0, or the error number of the
  // start that failed.
  std::uint8_t last_start_status() const { return last_start_status_; }
  const console::ShortString& tool_command() const { return tool_command_; }

 private:
  console::Console& console_;
  coded_text::CodedWriter& writer_;
  const console::SignalHandlers& handlers_;
  console::SignalFlags& signal_flags_;
  char** const& environment_;
  console::ShortString tool_command_;
  std::uint8_t last_start_status_ = 0;
};

}  // namespace quickkeys::launcher
