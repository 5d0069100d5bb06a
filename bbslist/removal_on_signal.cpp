#include "bbslist/removal_on_signal.h"

#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "console/posix/signal_hold.h"
#include "console/posix/signal_table.h"

namespace bbslist {

namespace {

constexpr std::size_t kPathRoom = PATH_MAX;

// The one piece of mutable global state of bbslist, what the handlers
// reach: the path they remove, valid while the flag is set, and the
// dispositions found at the start, which end the program. All change
// only with the ending signals held.
char g_removal_path[kPathRoom];
std::atomic<bool> g_removal_armed{false};
static_assert(std::atomic<bool>::is_always_lock_free);
struct sigaction g_start_actions[NSIG];

// The faults that the processor raises again when the faulting
// instruction runs again; a breakpoint (SIGTRAP) or a refused system call
// (SIGSYS) resumes after it, so those are raised anew.
bool FaultRecurs(int signo) {
  return signo == SIGSEGV || signo == SIGBUS || signo == SIGFPE || signo == SIGILL;
}

// Removes the file unless a crash signal comes from a fault, puts the
// start disposition back and raises the signal again: it is held while
// the handler runs and ends the program as the handler returns. A fault
// that recurs is not raised: returning runs the faulting instruction
// again, which ends the program by the start disposition as before.
extern "C" void RemoveOnEndingSignal(int signo, siginfo_t* info, void*) {
  const int saved_errno = errno;
  const bool crash = console::IsCrashSignal(signo);
  const bool fault =
      crash && (info == nullptr || !SentFromOutside(info->si_code, info->si_pid, ::getpid()));
  if (!fault && g_removal_armed.load()) ::unlink(g_removal_path);
  ::sigaction(signo, &g_start_actions[signo], nullptr);
  const bool raised_by_processor = fault && info != nullptr && info->si_code > 0;
  if (!(raised_by_processor && FaultRecurs(signo))) (void)::raise(signo);
  errno = saved_errno;
}

}  // namespace

bool RemovesOnSignal(int signo) { return console::EndsAProcessByDefault(signo); }

bool SentFromOutside(int code, pid_t sender, pid_t self) {
  if (code > 0) return false;  // raised by the kernel for a fault
  // These name the sender; the others (a timer, a message queue) are no
  // fault either.
  const bool names_sender = code == SI_USER || code == SI_QUEUE || code == SI_TKILL;
  return !names_sender || sender != self;
}

RemovalOnSignal::RemovalOnSignal() {
  const console::SignalHold held(console::DefaultEndingSignalSet());
  struct sigaction action {};
  action.sa_sigaction = RemoveOnEndingSignal;
  action.sa_mask = console::DefaultEndingSignalSet();
  action.sa_flags = SA_RESTART | SA_SIGINFO;
  for (int signo = 1; signo < NSIG; ++signo) {
    if (!RemovesOnSignal(signo)) continue;
    ::sigaction(signo, nullptr, &previous_[signo]);
    g_start_actions[signo] = previous_[signo];
    if (!console::Ignored(previous_[signo])) ::sigaction(signo, &action, nullptr);
  }
}

RemovalOnSignal::~RemovalOnSignal() {
  const console::SignalHold held(console::DefaultEndingSignalSet());
  g_removal_armed.store(false);
  for (int signo = 1; signo < NSIG; ++signo) {
    if (RemovesOnSignal(signo)) ::sigaction(signo, &previous_[signo], nullptr);
  }
}

std::size_t RemovalOnSignal::Capacity() { return kPathRoom - 1; }

void RemovalOnSignal::Arm(const std::string& path) {
  const console::SignalHold held(console::DefaultEndingSignalSet());
  const std::size_t length = std::min(path.size(), Capacity());
  g_removal_armed.store(false);
  std::memcpy(g_removal_path, path.data(), length);
  g_removal_path[length] = '\0';
  g_removal_armed.store(true);
}

void RemovalOnSignal::Disarm() {
  const console::SignalHold held(console::DefaultEndingSignalSet());
  g_removal_armed.store(false);
}

}  // namespace bbslist
