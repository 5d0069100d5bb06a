#include "tests/support/proc_stat.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>

#include "tests/support/scratch_dir.h"

namespace test_support {

std::optional<ProcStat> ReadProcStat(int pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  // The name, in brackets, may hold anything: the fields follow its last ")".
  const std::size_t after_name = stat.rfind(')');
  // A space follows the bracket, so the fields start two characters on: in "7 (a) b) S 1" that is
  // the S. An empty text ends here too.
  if (after_name == std::string::npos || after_name + 2 >= stat.size()) return std::nullopt;
  ProcStat found;
  found.pid = pid;
  std::istringstream fields(stat.substr(after_name + 2));
  fields >> found.state >> found.parent >> found.group >> found.session;
  return found;
}

std::vector<ProcStat> AllProcesses() {
  std::vector<ProcStat> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    // Names such as "self" are skipped, so stoi sees digits only.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (const std::optional<ProcStat> stat = ReadProcStat(std::stoi(name))) found.push_back(*stat);
  }
  return found;
}

namespace {

// The number after name in text (a /proc file of "name value" lines).
std::optional<long long> FieldOf(const std::string& text, std::string_view name) {
  const std::size_t at = text.find(name);
  if (at == std::string::npos) return std::nullopt;
  return std::stoll(text.substr(at + name.size()));
}

}  // namespace

std::optional<ProcessActivity> ReadActivity(int pid) {
  // The main thread's own counts: the process's would include those of
  // the children it has reaped.
  const std::string proc = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid);
  const std::optional<long long> writes = FieldOf(ReadFile(proc + "/io"), "syscw:");
  const std::optional<long long> waits =
      FieldOf(ReadFile(proc + "/status"), "\nvoluntary_ctxt_switches:");
  if (!writes || !waits) return std::nullopt;
  return ProcessActivity{*writes, *waits};
}

}  // namespace test_support
