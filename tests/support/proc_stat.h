// What /proc tells of a process: its state letter and the ids that place
// it (parent, process group, session), from /proc/PID/stat; its count of
// write calls, from /proc/PID/io.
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

// The write system calls process pid has made so far (syscw of
// /proc/PID/io), also once it has ended and is not yet reaped; none when
// it is gone.
std::optional<long long> WriteCalls(int pid);

}  // namespace test_support
