// The CPU time the benchmark's process has used, user and system, for the
// benchmarks that time their own work rather than the whole process.
#pragma once

#include <time.h>

namespace bench {

inline double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace bench
