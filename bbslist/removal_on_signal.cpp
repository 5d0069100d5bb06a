#include "bbslist/removal_on_signal.h"

#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace bbslist {

namespace {

constexpr std::size_t kPathRoom = PATH_MAX;

// The one piece of mutable global state of bbslist: the path the handler
// removes, valid while the flag is set. Both change only with the ending
// signals held.
char g_removal_path[kPathRoom];
std::atomic<bool> g_removal_armed{false};
static_assert(std::atomic<bool>::is_always_lock_free);

sigset_t EndingSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kEndingSignals) sigaddset(&set, s);
  return set;
}

// Removes the file, puts the signal's default action back and raises the
// signal again: it is held while the handler runs and ends the program
// as the handler returns.
extern "C" void OnEndingSignal(int signo) {
  const int saved_errno = errno;
  if (g_removal_armed.load()) ::unlink(g_removal_path);
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  ::sigaction(signo, &default_action, nullptr);
  ::raise(signo);
  errno = saved_errno;
}

bool Ignored(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

}  // namespace

RemovalOnSignal::RemovalOnSignal() {
  const EndingSignalsHeld held;
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  action.sa_mask = EndingSignalSet();
  action.sa_flags = SA_RESTART;
  std::size_t i = 0;
  for (int signo : kEndingSignals) {
    struct sigaction& previous = previous_[i++];
    ::sigaction(signo, nullptr, &previous);
    if (!Ignored(previous)) ::sigaction(signo, &action, nullptr);
  }
}

RemovalOnSignal::~RemovalOnSignal() {
  const EndingSignalsHeld held;
  g_removal_armed.store(false);
  std::size_t i = 0;
  for (int signo : kEndingSignals) ::sigaction(signo, &previous_[i++], nullptr);
}

std::size_t RemovalOnSignal::Capacity() { return kPathRoom - 1; }

void RemovalOnSignal::Arm(const std::string& path) {
  const EndingSignalsHeld held;
  const std::size_t length = std::min(path.size(), Capacity());
  std::memcpy(g_removal_path, path.data(), length);
  g_removal_path[length] = '\0';
  g_removal_armed.store(true);
}

void RemovalOnSignal::Disarm() {
  const EndingSignalsHeld held;
  g_removal_armed.store(false);
}

EndingSignalsHeld::EndingSignalsHeld() {
  const sigset_t set = EndingSignalSet();
  ::sigprocmask(SIG_BLOCK, &set, &saved_);
}

EndingSignalsHeld::~EndingSignalsHeld() { ::sigprocmask(SIG_SETMASK, &saved_, nullptr); }

}  // namespace bbslist
