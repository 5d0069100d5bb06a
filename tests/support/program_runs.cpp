#include "tests/support/program_runs.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>

#include "tests/support/proc_stat.h"
#include "tests/support/process_report.h"

namespace exit_test {

using namespace std::chrono_literals;
using test_support::ProcessOptions;
using test_support::PtyProcess;
using test_support::VtermScreen;

bool MenuShown(const VtermScreen& screen) {
  // Column 6 is the "A" after five spaces. Its colour must be ANSI 4 at the full VGA value, so the
  // text in any other shade does not count as the menu.
  return screen.RowText(13) == "     Any key!! [U] :" &&
         screen.Cell(6, 13).foreground == test_support::kVgaColoursAnsiOrder[4];
}

std::vector<EndingSignal> EndingSignals() {
  // With glibc, SIGRTMIN and SIGRTMAX are function calls rather than constants, so the list is
  // built at run time.
  return {
      {SIGUSR1, "USR1"},         {SIGUSR2, "USR2"},   {SIGALRM, "ALRM"},
      {SIGVTALRM, "VTALRM"},     {SIGPROF, "PROF"},   {SIGXCPU, "XCPU"},
      {SIGSYS, "SYS"},           {SIGTRAP, "TRAP"},
#ifdef __linux__
      {SIGSTKFLT, "STKFLT"},     {SIGPWR, "PWR"},     {SIGIO, "IO"},
#endif
      {SIGSEGV, "SEGV"},         {SIGBUS, "BUS"},     {SIGFPE, "FPE"},
      {SIGILL, "ILL"},           {SIGABRT, "ABRT"},   {SIGRTMIN, "RTMIN"},
      {SIGRTMIN + 1, "RTMIN_1"}, {SIGRTMAX, "RTMAX"},
  };
}

// gtest finds this function by its name and argument type, and prints "SIGUSR1" in place of the
// raw bytes.
void PrintTo(const EndingSignal& s, std::ostream* os) { *os << "SIG" << s.name; }

ProcessOptions ProgramRuns::Quickkeys() const {
  ProcessOptions options({QUICKKEYS_PATH});
  options.Env("TERM=xterm-256color").Env("COLORTERM=truecolor").Env("LC_ALL=C.UTF-8");
  options.Env("COMSPEC=" + tools_.Interpreter()).Env("STAND_IN_RECORD=" + tools_.Record());
  return options;
}

ProcessOptions ProgramRuns::Bbslistc(const bbslistc_test::BoardDir& board) const {
  ProcessOptions options({BBSLISTC_PATH});
  options.Env("TERM=xterm-256color").Env("COLORTERM=truecolor").Env("LC_ALL=C.UTF-8");
  options.Directory(board.path());
  return options;
}

void AwaitMenu(PtyProcess& process) {
  // A failed ASSERT_TRUE leaves this function only; the caller runs on unless it checks for the
  // failure.
  ASSERT_TRUE(process.WaitFor([](const VtermScreen& s, const std::string&) { return MenuShown(s); },
                              kLongWait))
      << test_support::Report(process);
}

launcher_test::StandInRecord StartSpawningTool(PtyProcess& process,
                                               const launcher_test::StandInDirectory& tools) {
  AwaitMenu(process);
  process.Send("u");
  return AwaitSpawningTool(process, tools);
}

launcher_test::StandInRecord AwaitSpawningTool(PtyProcess& process,
                                               const launcher_test::StandInDirectory& tools) {
  launcher_test::StandInRecord record;
  const bool running = process.WaitFor(
      [&](const VtermScreen&, const std::string& out) {
        const auto records = launcher_test::ReadStandInRecords(tools.Record());
        // The file may be read while it is still being written, so the record counts only once it
        // has its "grandchild" entry.
        if (records.empty() || records[0].count("grandchild") == 0) return false;
        record = records[0];
        return out.find("TOOL RUNNING") != std::string::npos;
      },
      kLongWait);
  if (!running) {
    // ASSERT macros cannot be used in a function that returns a value, so the failure is added and
    // an empty record returned.
    ADD_FAILURE() << "the tool did not start\n" << test_support::Report(process);
    return {};
  }
  return record;
}

bool ProcessGone(int pid) {
  // Signal 0 delivers nothing and only asks whether the process exists. EPERM means that it does,
  // so only ESRCH counts as gone.
  if (kill(pid, 0) != 0) return errno == ESRCH;
  // A zombie still answers kill, so its state decides. If it vanishes between the two calls the
  // answer is false, and the next poll finds ESRCH.
  const std::optional<test_support::ProcStat> stat = test_support::ReadProcStat(pid);
  return stat && stat->state == 'Z';
}

ProcessOptions UnderJobControl(ProcessOptions program, const std::string& script) {
  // The script takes the place of the program's arguments and must start the program itself; -m
  // gives each of its jobs a process group of its own.
  program.argv = {"/bin/bash", "-m", "-c", script};
  return program;
}

int ChildOf(int pid) {
  for (const test_support::ProcStat& p : test_support::AllProcesses()) {
    if (p.parent == pid) return p.pid;
  }
  return -1;
}

// Orphaned descendants now become children of this process instead of init's, which is what lets
// waitid and waitpid see them.
Adopter::Adopter() { prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0); }

Adopter::~Adopter() {
  prctl(PR_SET_CHILD_SUBREAPER, 0, 0, 0, 0);
  int status = 0;
  // Collects whatever children have ended, without waiting for running ones. It takes any child,
  // so a status still wanted must be read earlier.
  while (waitpid(-1, &status, WNOHANG) > 0) {
  }
}

std::optional<test_support::ProcessActivity> ActivityAtTheEnd(PtyProcess& process, int pid) {
  const auto give_up = std::chrono::steady_clock::now() + kLongWait;
  for (;;) {
    // Left unreaped (WNOWAIT), so that its count can still be read. Until
    // it has been adopted it is no child of this process (ECHILD).
    siginfo_t info{};
    // With WNOHANG, waitid also returns 0 when nothing has ended; si_pid then stays 0, hence the
    // second test.
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == pid)
      return test_support::ReadActivity(pid);
    if (std::chrono::steady_clock::now() >= give_up) return std::nullopt;
    process.Pump(10ms);
  }
}

int ReapAdopted(int pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return test_support::kStillRunning;
  }
  // A death by signal is given as a shell gives it: SIGTERM, 15, becomes 143.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool AwaitGone(PtyProcess& process, std::initializer_list<int> pids) {
  const auto gone = [&] { return std::all_of(pids.begin(), pids.end(), ProcessGone); };
  const auto give_up = std::chrono::steady_clock::now() + kLongWait;
  while (!gone() && std::chrono::steady_clock::now() < give_up) process.Pump(10ms);
  // Asked once more, so that processes ending during the last pump still count.
  return gone();
}

}  // namespace exit_test
