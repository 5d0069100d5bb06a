// The cancellation checks: what a program does with the signals that came
// while it waited for something other than the terminal's keys: a file
// that may never be ready (a FIFO without a writer, a device), a read that
// may never end.
// The console implements it; the file layer calls it whenever such a wait
// is cut short by a signal, and before each block it reads.
#pragma once

namespace console {

class CancellationChecks {
 public:
  virtual ~CancellationChecks() = default;
  // A termination request ends the program (ProgramExit 255, nothing
  // written). A pending break stays pending for the next examination.
  virtual void ExamineTermination() = 0;
  // Also a pending break, exactly as at the end of a console write: "^C"
  // and a new line, exit 255.
  virtual void ExamineBreakAndTermination() = 0;
};

}  // namespace console
