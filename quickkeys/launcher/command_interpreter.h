// The command interpreter named by COMSPEC, as pure string rules: the
// lookup of its path in an environment and the argument vector built from
// the path and the command tail. console::StartChildAndWait starts it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/model/short_string.h"

namespace quickkeys::launcher {

// The interpreter's path is cut to this many characters.
inline constexpr std::size_t kInterpreterPathLength = 79;
// The command tail ("/C " and the command) is cut to this many characters.
inline constexpr std::size_t kCommandTailLength = 126;
inline constexpr std::string_view kComspecEntry = "COMSPEC=";
inline constexpr std::string_view kRunSwitch = "/C";
inline constexpr std::string_view kCommandTailPrefix = "/C ";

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

}  // namespace quickkeys::launcher
