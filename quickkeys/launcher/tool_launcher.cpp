#include "quickkeys/launcher/tool_launcher.h"

#include "console/posix/program_exit.h"
#include "console/posix/signals.h"
#include "quickkeys/launcher/child_session.h"
#include "quickkeys/launcher/command_interpreter.h"

namespace quickkeys::launcher {

ToolLauncher::ToolLauncher(console::Console& console, render::CodedWriter& writer,
                           console::SignalHandlers& handlers, char** const& environment)
    : console_(console), writer_(writer), handlers_(handlers), environment_(environment) {}

void ToolLauncher::RunLocalTool(const console::ShortString& command) {
  tool_command_ = console::ShortString(command.view(), kToolCommandCapacity);
  // The child's output starts at the cursor.
  console_.PlaceCursor();
  {
    const ChildSession session(console_);
    const console::ShortString comspec = LookupComspec(environment_);
    ChildStart start;
    start.changed = handlers_.changed();
    start.ignored_at_start = handlers_.ignored_at_start();
    start.terminal = console_.modes() != nullptr ? console_.modes()->ForegroundFd() : -1;
    last_start_status_ = StartAndWait(
        BuildInterpreterCall(comspec, BuildCommandTail(tool_command_)), environment_, start);
  }
  // A termination request that came while the child ran ends the program
  // now, with the terminal in its start modes and nothing written.
  if (console::TerminationPending()) throw console::ProgramExit{console::kExitBreak};
  if (last_start_status_ != kStartSucceeded)
    writer_.WriteCodedLn(console::ShortString(kStartFailureMessage));
  console_.NewLine();
}

}  // namespace quickkeys::launcher
