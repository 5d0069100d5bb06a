// The start of the command interpreter named by COMSPEC: the lookup of its
// path in an environment, the argument vector built from the path and the
// command tail, and the start itself (fork and exec, no search along PATH)
// with the wait for the child's end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/model/short_string.h"
#include "console/posix/signals.h"

namespace quickkeys::launcher {

// The interpreter's path is cut to this many characters.
inline constexpr std::size_t kInterpreterPathLength = 79;
// The command tail ("/C " and the command) is cut to this many characters.
inline constexpr std::size_t kCommandTailLength = 126;
inline constexpr std::string_view kComspecEntry = "COMSPEC=";
inline constexpr std::string_view kRunSwitch = "/C";
inline constexpr std::string_view kCommandTailPrefix = "/C ";
// The start status of an interpreter that was started and has ended.
inline constexpr std::uint8_t kStartSucceeded = 0;

// The value of the first entry of environment (a null-terminated array)
// that begins with "COMSPEC=", cut to 255 characters; empty when there is
// none.
console::ShortString LookupComspec(const char* const* environment);

// The tail handed to the interpreter: "/C " and the command, cut to 126.
console::ShortString BuildCommandTail(const console::ShortString& command);

// What is started: the program's path and its argument vector, which is
// the path, "/C" and what stands after the tail's first three characters.
struct InterpreterCall {
  std::string path;
  std::vector<std::string> arguments;
};
InterpreterCall BuildInterpreterCall(const console::ShortString& comspec,
                                     const console::ShortString& tail);

// How the child is started, besides its call and environment.
struct ChildStart {
  // What gives the child, between fork and exec, the signal dispositions
  // the program found at its start, with nothing blocked (null: left as
  // they are).
  const console::SignalHandlers* signals = nullptr;
  // The controlling terminal (-1: none). When the program's process group
  // is the terminal's foreground group, the child's group is made the
  // foreground group for the child's run, and the program's again after.
  int terminal = -1;
};

// How long a child's process group has to end after a termination request
// has been passed on to it, before it is killed.
inline constexpr int kChildGraceMs = 500;

// Starts the call with a copy of environment, in a process group of its
// own, and waits for the child's end. Returns kStartSucceeded once the
// child has ended, whatever its exit status, or the console's error number
// for a start that failed.
//
// While it waits: a termination request of the program (SIGTERM, SIGHUP,
// or a signal that ends the program sent meanwhile) is passed on to the child's whole process group
// (the interpreter and whatever it started), the group is given kChildGraceMs to end and then
// killed; the call then returns at once and the program ends. A child
// stopped (Ctrl+Z in the tool) stops the program too, with the terminal
// taken back; once the program is continued the child's group gets the
// terminal again and is continued as well.
std::uint8_t StartAndWait(const InterpreterCall& call, const char* const* environment,
                          const ChildStart& start);

}  // namespace quickkeys::launcher
