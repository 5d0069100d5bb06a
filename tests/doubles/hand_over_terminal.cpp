#include "tests/doubles/hand_over_terminal.h"

#include <sys/stat.h>

#include <utility>

namespace test_doubles {

namespace {

// Whether anything, a dangling link included, is at path.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

HandOverTerminal::HandOverTerminal(std::string record_path) : record_path_(std::move(record_path)) {
  is_terminal = false;
  on_modes = [this](bool suspended) {
    events_.push_back(std::string(suspended ? "suspend:" : "resume:") +
                      (Exists(record_path_) ? "present" : "absent"));
  };
}

}  // namespace test_doubles
