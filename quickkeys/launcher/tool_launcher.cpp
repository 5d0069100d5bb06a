#include "quickkeys/launcher/tool_launcher.h"

#include "console/posix/program_exit.h"
#include "quickkeys/launcher/child_session.h"
#include "quickkeys/launcher/command_interpreter.h"

namespace quickkeys::launcher {

ToolLauncher::ToolLauncher(console::Console& console, coded_text::CodedWriter& writer,
                           const console::SignalHandlers& handlers, char** const& environment)
    : console_(console), writer_(writer), handlers_(handlers), environment_(environment) {}

void ToolLauncher::RunLocalTool(const console::ShortString& command) {
  tool_command_ = console::ShortString(command.view(), kToolCommandCapacity);
  // The child's output starts at the cursor.
  console_.PlaceCursor();
  {
    const ChildSession session(console_, handlers_);
    last_start_status_ = StartAndWait(
        BuildInterpreterCall(LookupComspec(environment_), BuildCommandTail(tool_command_)),
        environment_, session.child_start());
  }
  // A termination request that came while the child ran ends the program
  // now, with the terminal in its start modes and nothing written.
  if (console::TerminationPending()) throw console::ProgramExit{console::kExitBreak};
  if (last_start_status_ != kStartSucceeded)
    writer_.WriteCodedLn(console::ShortString(kStartFailureMessage));
  console_.NewLine();
}

}  // namespace quickkeys::launcher
