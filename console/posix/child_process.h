// A child program's start and the hand-over of the terminal to it: fork
// and exec (no search along PATH), the error pipe that reports an exec
// that failed, the child's own process group made the terminal's
// foreground group, its stop and continue, and the end of its group on a
// termination request, with the wait for the child's end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/platform/signal_flags.h"

namespace console {

class SignalHandlers;

// How the child is started, besides its call and environment.
struct ChildStart {
  // What gives the child, between fork and exec, the signal dispositions
  // the program found at its start, with nothing blocked (null: left as
  // they are).
  const SignalHandlers* signals = nullptr;
  // The controlling terminal (-1: none). When the program's process group
  // is the terminal's foreground group, the child's group is made the
  // foreground group for the child's run, and the program's again after.
  int terminal = -1;
};

// The start status of a child that was started and has ended.
inline constexpr std::uint8_t kStartSucceeded = 0;

// How long a child's process group has to end after a termination request
// has been passed on to it, before it is killed.
inline constexpr int kChildGraceMs = 500;

// Starts the program at path (no search along PATH) with the argument
// vector arguments and a copy of environment, in a process group of its
// own, and waits for the child's end. Returns kStartSucceeded once the
// child has ended, whatever its exit status, or the console's error number
// for a start that failed (no path at all is a file that cannot be found).
//
// While it waits, as the program's signal_flags say: a termination request
// of the program (SIGTERM, SIGHUP, or a signal that ends the program sent
// meanwhile) is passed on to the child's whole process group (the child
// and whatever it started), the group is given kChildGraceMs to end and
// then killed; the call then returns at once and the program ends. A child
// stopped (Ctrl+Z in it) stops the program too, with the terminal taken
// back; once the program is continued the child's group gets the terminal
// again and is continued as well.
std::uint8_t StartChildAndWait(const std::string& path, const std::vector<std::string>& arguments,
                               const char* const* environment, const ChildStart& start,
                               SignalFlags& signal_flags);

}  // namespace console
