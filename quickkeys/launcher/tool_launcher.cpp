#include "quickkeys/launcher/tool_launcher.h"

#include "quickkeys/launcher/child_session.h"
#include "quickkeys/launcher/interpreter.h"

namespace launcher {

ToolLauncher::ToolLauncher(console::Console& console, render::CodedWriter& writer,
                           console::SignalHandlers& handlers, char** const& environment)
    : console_(console), writer_(writer), handlers_(handlers), environment_(environment) {}

void ToolLauncher::RunLocalTool(const console::ShortString& command) {
  tool_command_ = console::ShortString(command.view(), kToolCommandCapacity);
  {
    const ChildSession session(handlers_, console_);
    const console::ShortString comspec = LookupComspec(environment_);
    last_start_status_ =
        StartAndWait(BuildInterpreterCall(comspec, BuildCommandTail(tool_command_)), environment_);
  }
  if (last_start_status_ != kStartSucceeded)
    writer_.WriteCodedLn(console::ShortString(kStartFailureMessage));
  console_.NewLine();
}

}  // namespace launcher
