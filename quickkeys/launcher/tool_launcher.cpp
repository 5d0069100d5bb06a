#include "quickkeys/launcher/tool_launcher.h"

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
    const ChildSession session(handlers_, console_.terminal());
    const console::ShortString comspec = LookupComspec(environment_);
    last_start_status_ =
        StartAndWait(BuildInterpreterCall(comspec, BuildCommandTail(tool_command_)), environment_);
  }
  // The child may have left anything on the terminal.
  console_.Invalidate();
  if (last_start_status_ != kStartSucceeded)
    writer_.WriteCodedLn(console::ShortString(kStartFailureMessage));
  console_.NewLine();
}

}  // namespace quickkeys::launcher
