#include "bbslist/removal_on_signal.h"

#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "console/posix/signals.h"

namespace bbslist {

namespace {

constexpr std::size_t kPathRoom = PATH_MAX;

// The one piece of mutable global state of bbslist: the path the handler
// removes, valid while the flag is set. Both change only with the ending
// signals held.
char g_removal_path[kPathRoom];
std::atomic<bool> g_removal_armed{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// The ending signals as a set: made once, since every hold uses it.
const sigset_t& EndingSignalSet() {
  static const sigset_t set = [] {
    sigset_t ending;
    sigemptyset(&ending);
    for (int signo = 1; signo < NSIG; ++signo) {
      if (RemovesOnSignal(signo)) sigaddset(&ending, signo);
    }
    return ending;
  }();
  return set;
}

// Removes the file, puts the signal's default action back and raises the
// signal again: it is held while the handler runs and ends the program
// as the handler returns.
extern "C" void RemoveOnEndingSignal(int signo) {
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

bool RemovesOnSignal(int signo) {
  constexpr int kCaughtOrIgnoredByTheConsole[] = {SIGHUP,  SIGINT,  SIGQUIT,
                                                  SIGTERM, SIGPIPE, SIGXFSZ};
  const auto among = [signo](const auto& signals) {
    return std::find(std::begin(signals), std::end(signals), signo) != std::end(signals);
  };
  if (among(console::kCrashSignals)) return false;
  return console::EndsTheProgram(signo) || among(kCaughtOrIgnoredByTheConsole);
}

RemovalOnSignal::RemovalOnSignal() {
  const EndingSignalsHeld held;
  struct sigaction action {};
  action.sa_handler = RemoveOnEndingSignal;
  action.sa_mask = EndingSignalSet();
  action.sa_flags = SA_RESTART;
  for (int signo = 1; signo < NSIG; ++signo) {
    if (!RemovesOnSignal(signo)) continue;
    ::sigaction(signo, nullptr, &previous_[signo]);
    if (!Ignored(previous_[signo])) ::sigaction(signo, &action, nullptr);
  }
}

RemovalOnSignal::~RemovalOnSignal() {
  const EndingSignalsHeld held;
  g_removal_armed.store(false);
  for (int signo = 1; signo < NSIG; ++signo) {
    if (RemovesOnSignal(signo)) ::sigaction(signo, &previous_[signo], nullptr);
  }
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

EndingSignalsHeld::EndingSignalsHeld() { ::sigprocmask(SIG_BLOCK, &EndingSignalSet(), &saved_); }

EndingSignalsHeld::~EndingSignalsHeld() { ::sigprocmask(SIG_SETMASK, &saved_, nullptr); }

}  // namespace bbslist
