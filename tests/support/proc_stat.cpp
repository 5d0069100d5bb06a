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
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (const std::optional<ProcStat> stat = ReadProcStat(std::stoi(name))) found.push_back(*stat);
  }
  return found;
}

std::optional<long long> WriteCalls(int pid) {
  const std::string io = ReadFile("/proc/" + std::to_string(pid) + "/io");
  constexpr std::string_view kField = "syscw: ";
  const std::size_t at = io.find(kField);
  if (at == std::string::npos) return std::nullopt;
  return std::stoll(io.substr(at + kField.size()));
}

}  // namespace test_support
