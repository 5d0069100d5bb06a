// What /proc tells of a process: its state letter and the ids that place
// it (parent, process group, session), from /proc/PID/stat; what it has
// done, from /proc/PID/io and /proc/PID/status.
#pragma once

#include <optional>
#include <vector>

namespace test_support {

struct ProcStat {
  int pid = 0;
  char state = '?';  // R, S, D, T, Z...
  int parent = 0;
  int group = 0;
  int session = 0;
};

// The process pid as /proc shows it now; none once it is gone.
std::optional<ProcStat> ReadProcStat(int pid);

// Every process /proc lists now.
std::vector<ProcStat> AllProcesses();

// What a single-threaded process has done so far itself (not its reaped
// children), also once it has ended and is not yet reaped: its write
// system calls (syscw of its io) and the times it has waited (its
// voluntary context switches: a sleep, a wait for input or for a child).
struct ProcessActivity {
  long long write_calls = 0;
  long long waits = 0;
};
// None when the process is gone.
std::optional<ProcessActivity> ReadActivity(int pid);

}  // namespace test_support
