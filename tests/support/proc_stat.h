// What /proc tells of a process: its state letter and the ids that place
// it (parent, process group, session), from /proc/PID/stat.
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

}  // namespace test_support
