/*
 * Turns an environment and a command into the path and argument vector of a call, by string work
 * alone; BuildInterpreterCall joins what the other two functions return.
 */
#include "quickkeys/launcher/command_interpreter.h"

namespace quickkeys::launcher {

console::ShortString LookupComspec(const char* const* environment) {
  if (environment == nullptr) return {};
  for (const char* const* entry = environment; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    // The prefix holds the equals sign, so a longer name such as COMSPECX does not match; case
    // counts.
    if (text.starts_with(kComspecEntry))
      return console::ShortString(text.substr(kComspecEntry.size()));
  }
  return {};
}

console::ShortString BuildCommandTail(const console::ShortString& command) {
  console::ShortString tail(kCommandTailPrefix);
  tail += command;
  // The prefix counts too, so at most 123 characters of the command survive.
  tail.truncate(kCommandTailLength);
  return tail;
}

InterpreterCall BuildInterpreterCall(const console::ShortString& comspec,
                                     const console::ShortString& tail) {
  InterpreterCall call;
  call.path = std::string(comspec.view().substr(0, kInterpreterPathLength));
  const std::string_view tail_text = tail.view();
  // "/C dir" gives "dir"; a tail of three characters or fewer gives an empty third argument, not a
  // shorter vector.
  const std::string_view command = tail_text.size() > kCommandTailPrefix.size()
                                       ? tail_text.substr(kCommandTailPrefix.size())
                                       : std::string_view{};
  call.arguments = {call.path, std::string(kRunSwitch), std::string(command)};
  return call;
}

}  // namespace quickkeys::launcher
