#include "tests/support/pty_failure_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/pty_process.h"

namespace test_support {

namespace {

struct Registered {
  PtyProcess* process;
  std::string last_report;  // not repeated while nothing has changed
};

std::mutex g_mutex;
std::vector<Registered> g_processes;

// Appended to the listeners once, when the first process registers; the
// default printer has shown the failure itself by the time this runs.
class FailureReporter final : public ::testing::EmptyTestEventListener {
 public:
  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    if (!result.failed()) return;
    const std::lock_guard<std::mutex> lock(g_mutex);
    for (Registered& r : g_processes) {
      std::string report = r.process->Describe();
      if (report == r.last_report) {
        std::cout << "(program state as above)\n";
        continue;
      }
      std::cout << report;
      r.last_report = std::move(report);
    }
    std::cout.flush();
  }
};

void InstallReporterOnce() {
  static const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FailureReporter);
    return true;
  }();
  (void)installed;
}

}  // namespace

void ReportOnFailure(PtyProcess* process) {
  InstallReporterOnce();
  const std::lock_guard<std::mutex> lock(g_mutex);
  g_processes.push_back({process, {}});
}

void StopReportingOnFailure(PtyProcess* process) {
  const std::lock_guard<std::mutex> lock(g_mutex);
  std::erase_if(g_processes, [process](const Registered& r) { return r.process == process; });
}

}  // namespace test_support
