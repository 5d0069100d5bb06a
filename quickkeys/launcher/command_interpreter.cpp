#include "quickkeys/launcher/command_interpreter.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "console/error_number.h"
#include "console/signals.h"

namespace quickkeys::launcher {

console::ShortString LookupComspec(const char* const* environment) {
  if (environment == nullptr) return {};
  for (const char* const* entry = environment; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    if (text.starts_with(kComspecEntry))
      return console::ShortString(text.substr(kComspecEntry.size()));
  }
  return {};
}

console::ShortString BuildCommandTail(const console::ShortString& command) {
  console::ShortString tail(kCommandTailPrefix);
  tail += command;
  tail.truncate(kCommandTailLength);
  return tail;
}

InterpreterCall BuildInterpreterCall(const console::ShortString& comspec,
                                     const console::ShortString& tail) {
  InterpreterCall call;
  call.path = std::string(comspec.view().substr(0, kInterpreterPathLength));
  const std::string_view tail_text = tail.view();
  const std::string_view command = tail_text.size() > kCommandTailPrefix.size()
                                       ? tail_text.substr(kCommandTailPrefix.size())
                                       : std::string_view{};
  call.arguments = {call.path, std::string(kRunSwitch), std::string(command)};
  return call;
}

namespace {

// posix_spawn's attributes for the child: the handled signals and SIGPIPE
// (which the program ignores) at their default dispositions and nothing
// blocked, as a freshly started program expects them.
class ChildAttributes {
 public:
  ChildAttributes() {
    posix_spawnattr_init(&attributes_);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signo : console::kHandledSignals) sigaddset(&defaults, signo);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes_, &defaults);
    sigset_t empty;
    sigemptyset(&empty);
    posix_spawnattr_setsigmask(&attributes_, &empty);
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  ~ChildAttributes() { posix_spawnattr_destroy(&attributes_); }
  ChildAttributes(const ChildAttributes&) = delete;
  ChildAttributes& operator=(const ChildAttributes&) = delete;

  const posix_spawnattr_t* get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

}  // namespace

std::uint8_t StartAndWait(const InterpreterCall& call, const char* const* environment) {
  // No path at all (COMSPEC unset or empty) is a file that cannot be found.
  if (call.path.empty()) return console::ErrorNumberFor(ENOENT, console::FileOperation::kOpen);

  std::vector<char*> argv;
  argv.reserve(call.arguments.size() + 1);
  for (const std::string& argument : call.arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const char* const no_environment[] = {nullptr};
  char* const* envp =
      const_cast<char* const*>(environment != nullptr ? environment : no_environment);

  const ChildAttributes attributes;
  pid_t child = 0;
  // glibc's posix_spawn reports a failed exec (missing file, no permission,
  // no program) through its result, so that result is the start status.
  const int error =
      posix_spawn(&child, call.path.c_str(), nullptr, attributes.get(), argv.data(), envp);
  if (error != 0) return console::ErrorNumberFor(error, console::FileOperation::kOpen);

  int wait_status = 0;
  while (waitpid(child, &wait_status, 0) < 0 && errno == EINTR) {
  }
  // The child's exit code or signal is never looked at: it ran.
  return kStartSucceeded;
}

}  // namespace quickkeys::launcher
