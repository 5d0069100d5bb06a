// Shared by the exit tests and the signal bench: both programs started on
// a pseudo-terminal of their own (true colour, UTF-8; quickkeys with the
// stand-in interpreter as COMSPEC), the menu's wait, a tool started from
// it, the wait for processes to be gone, a run as a shell's job and the
// wait for a program adopted when its shell died.
#pragma once

#include <chrono>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/board_dir.h"
#include "tests/support/launcher_test_support.h"
#include "tests/support/proc_stat.h"
#include "tests/support/pty_process.h"
#include "tests/support/vterm_screen.h"

namespace exit_test {

// Fades take about 1.3 s each; a loaded machine may take much longer.
inline constexpr std::chrono::seconds kLongWait{30};

// The menu drawn and faded in completely: the prompt in its final colours.
bool MenuShown(const test_support::VtermScreen& screen);

// A signal that the tests and the bench send, with its name.
struct EndingSignal {
  int signo;
  const char* name;
};

// Every catchable signal whose default action ends the process, less the
// handled ones, as Linux has them (SIGRTMIN and SIGRTMAX are known only at
// run time). PrintTo names the signal in the test output.
std::vector<EndingSignal> EndingSignals();
void PrintTo(const EndingSignal& s, std::ostream* os);

class ProgramRuns {
 public:
  test_support::ProcessOptions Quickkeys() const;
  test_support::ProcessOptions Bbslistc(const bbslistc_test::BoardDir& board) const;
  const launcher_test::StandInDirectory& tools() const { return tools_; }

 private:
  launcher_test::StandInDirectory tools_;
};

// Waits for the menu; fails the test (with the program's state) when it
// does not come.
void AwaitMenu(test_support::PtyProcess& process);

// Chooses the user editor at the menu of a quickkeys started with
// STAND_IN_SPAWN (an interpreter with a child of its own) and waits until
// both run; the interpreter's record, empty (and the test failed) when
// they did not start.
launcher_test::StandInRecord StartSpawningTool(test_support::PtyProcess& process,
                                               const launcher_test::StandInDirectory& tools);
// The second half of it, once the key has been sent (in line mode, say).
launcher_test::StandInRecord AwaitSpawningTool(test_support::PtyProcess& process,
                                               const launcher_test::StandInDirectory& tools);

// True when no process pid is left, or only its zombie (which whoever
// adopted it reaps, if anyone).
bool ProcessGone(int pid);

// The program run as a job of a shell with job control (bash -m: the job
// in a process group of its own, the terminal's foreground group while it
// runs), by script, which names the program. The shell is not
// interactive, so a hang-up kills it without being passed on to its jobs.
test_support::ProcessOptions UnderJobControl(test_support::ProcessOptions program,
                                             const std::string& script);

// A child process of pid (the shell's job), or -1.
int ChildOf(int pid);

// While it lives, this process adopts the orphans of its descendants (it
// is their subreaper), so that a program whose shell has died can still be
// waited for. It reaps what it adopted and has not waited for when it goes.
class Adopter {
 public:
  Adopter();
  ~Adopter();
  Adopter(const Adopter&) = delete;
  Adopter& operator=(const Adopter&) = delete;
};

// Waits, at most kLongWait and reading the terminal meanwhile, for pid (a
// child of this process: the program run, or one adopted) to end, and
// returns what it did in all, read before it is reaped; none when it did
// not end.
std::optional<test_support::ProcessActivity> ActivityAtTheEnd(test_support::PtyProcess& process,
                                                              int pid);
// Reaps pid, an adopted process that has ended: its exit code, or 128 +
// the signal that ended it.
int ReapAdopted(int pid);

// Waits, at most kLongWait and reading the terminal meanwhile, until every
// one of pids is gone; true when they are.
bool AwaitGone(test_support::PtyProcess& process, std::initializer_list<int> pids);

}  // namespace exit_test
