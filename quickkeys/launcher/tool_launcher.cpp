#include "quickkeys/launcher/tool_launcher.h"

#include "console/posix/child_process.h"
#include "console/posix/program_exit.h"
#include "quickkeys/launcher/child_session.h"
#include "quickkeys/launcher/command_interpreter.h"

namespace quickkeys::launcher {

ToolLauncher::ToolLauncher(console::Console& console, coded_text::CodedWriter& writer,
                           const console::SignalHandlers& handlers,
                           console::SignalFlags& signal_flags, char** const& environment)
    : console_(console),
      writer_(writer),
      handlers_(handlers),
      signal_flags_(signal_flags),
      environment_(environment) {}

void ToolLauncher::RunLocalTool(const console::ShortString& command) {
  tool_command_ = console::ShortString(command.view(), kToolCommandCapacity);
  // The child's output starts at the cursor.
  console_.PlaceCursor();
  {
    const ChildSession session(console_, handlers_);
    const InterpreterCall call =
        BuildInterpreterCall(LookupComspec(environment_), BuildCommandTail(tool_command_));
    last_start_status_ = console::StartChildAndWait(call.path, call.arguments, environment_,
                                                    session.child_start(), signal_flags_);
  }
  // A termination request that came while the child ran ends the program
  // now, with the terminal in its start modes and nothing written.
  if (signal_flags_.TerminationPending()) throw console::ProgramExit{console::kExitBreak};
  if (last_start_status_ != console::kStartSucceeded)
    writer_.WriteCodedLn(console::ShortString(kStartFailureMessage));
  console_.NewLine();
}

}  // namespace quickkeys::launcher
