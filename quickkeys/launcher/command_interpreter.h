// The start of the command interpreter named by COMSPEC: the lookup of its
// path in an environment, the argument vector built from the path and the
// command tail, and the start itself (posix_spawn, no search along PATH)
// with the wait for the child's end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/short_string.h"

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

// Starts the call with a copy of environment and waits for the child's
// end. The child finds the default dispositions of the signals the program
// handles and an empty signal mask; the caller ignores the break signals
// meanwhile. Returns kStartSucceeded once the child has ended, whatever its
// exit status, or the console's error number for a start that failed.
std::uint8_t StartAndWait(const InterpreterCall& call, const char* const* environment);

}  // namespace quickkeys::launcher
