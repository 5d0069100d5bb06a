// The state of the programs under test in failure messages: while a
// PtyProcess is registered here, each failed assertion of the running test
// is followed by its Describe() (state, exit status, screen, last bytes),
// so that "Value of: WaitFor(...) Actual: false" comes with what the
// program showed and whether it still ran.
#pragma once

namespace test_support {

class PtyProcess;

void ReportOnFailure(PtyProcess* process);
void StopReportingOnFailure(PtyProcess* process);

}  // namespace test_support
