// The handlers' side of the program's signals: the handlers, what they
// call, and the state they reach (the flag word, the first termination
// request's signal, the prepared restore slots, the dispositions found at
// start). A handler can interrupt the program anywhere, inside malloc or
// stdio too, so only async-signal-safe calls live in this file: write,
// tcsetattr, sigaction, sigprocmask, raise and getpid, loads and stores of
// lock-free atomics, and the signal table's lookups (plain loops over
// constant data). Nothing here allocates, locks or throws. The program's
// side fills the slots and takes the flags (PosixSignalFlags) through the
// functions below, which only load and store.
#include "console/posix/handler_side.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>

#include "console/posix/signal_table.h"
#include "console/posix/signals.h"

namespace console {

namespace {

// Longer than any restore sequence; a longer one would be cut.
constexpr std::size_t kRestoreCapacity = 120;

// What the handler of an ending signal puts back. The bytes sit in two
// slots: the program fills the one not in use and then switches, so that
// a handler interrupting the change reads a whole sequence.
struct RestoreSlot {
  char bytes[kRestoreCapacity];
  std::size_t size;
};
struct TerminalRescue {
  std::atomic<int> fd{-1};  // where the restore sequence goes
  RestoreSlot slots[2]{};
  std::atomic<int> slot{0};
  std::atomic<int> modes_fd{-1};  // -1: the start modes are in force
  termios start_modes{};
  // The dispositions found at start, which an ending signal ends the
  // program with (a runtime's own handler, such as a sanitizer's, or the
  // default).
  struct sigaction start_actions[NSIG] {};
  // Set while the terminal is handed over to a child (ChildRun).
  std::atomic<bool> child_runs{false};
};

// The signal flag word: set by the handlers, taken by the program.
std::atomic<unsigned> g_signal_flags{0};
static_assert(std::atomic<unsigned>::is_always_lock_free);
// The signal of the first termination request.
std::atomic<int> g_termination_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);
TerminalRescue g_rescue;

// The restore sequence written once without waiting (the terminal's
// descriptor does not block), then the start modes.
void RescueTerminal() {
  const int fd = g_rescue.fd.load();
  const RestoreSlot& slot = g_rescue.slots[g_rescue.slot.load()];
  if (fd >= 0 && slot.size > 0) {
    const ssize_t written = write(fd, slot.bytes, slot.size);
    (void)written;  // a terminal that does not take it is left as it is
  }
  const int modes_fd = g_rescue.modes_fd.load();
  if (modes_fd >= 0) tcsetattr(modes_fd, TCSANOW, &g_rescue.start_modes);
}

// A fault of the program itself: raised by the processor, or sent by the
// program to itself (abort, raise).
bool OwnFault(int signo, const siginfo_t* info) {
  if (info == nullptr) return false;
  if (info->si_code <= 0) return info->si_pid == getpid();
  return IsCrashSignal(signo);
}

}  // namespace

// The first request names the signal: the program is ending by it.
void RequestTermination(int signo) {
  int none = 0;
  g_termination_signal.compare_exchange_strong(none, signo);
  g_signal_flags.fetch_or(kTerminationFlag);
}

extern "C" void OnHandledSignal(int signo) {
  switch (signo) {
    case SIGINT:
    case SIGQUIT:
      g_signal_flags.fetch_or(kBreakFlag);
      break;
    case SIGWINCH:
      g_signal_flags.fetch_or(kResizeFlag);
      break;
    case SIGTSTP:
      g_signal_flags.fetch_or(kStopFlag);
      break;
    case SIGCONT:
      g_signal_flags.fetch_or(kContinueFlag);
      break;
    default:
      RequestTermination(signo);
      break;
  }
}

extern "C" void OnEndingSignal(int signo, siginfo_t* info, void*) {
  if (g_rescue.child_runs.load() && !OwnFault(signo, info)) {
    RequestTermination(signo);
    return;
  }
  RescueTerminal();
  EndBySignal(signo, info != nullptr && info->si_code > 0 && IsCrashSignal(signo));
}

extern "C" void OnChildEvent(int) {}

void EndBySignal(int signo, bool fault) {
  sigaction(signo, &g_rescue.start_actions[signo], nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signo);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  if (!fault) (void)raise(signo);  // a raise that fails leaves nothing to do here
}

struct sigaction& StartAction(int signo) {
  return g_rescue.start_actions[signo];
}

void MarkChildRuns(bool runs) { g_rescue.child_runs.store(runs); }

void PrepareRestore(int fd, std::string_view bytes) {
  const int next = 1 - g_rescue.slot.load();
  RestoreSlot& slot = g_rescue.slots[next];
  slot.size = std::min(bytes.size(), kRestoreCapacity);
  if (slot.size > 0) std::memcpy(slot.bytes, bytes.data(), slot.size);
  g_rescue.slot.store(next);
  g_rescue.fd.store(fd);
}

void ArmModeRestore(int fd, const termios& start_modes) {
  g_rescue.modes_fd.store(-1);
  g_rescue.start_modes = start_modes;
  g_rescue.modes_fd.store(fd);
}

void DisarmModeRestore() { g_rescue.modes_fd.store(-1); }

unsigned SignalFlagWord() { return g_signal_flags.load(); }
unsigned TakeSignalFlags(unsigned flags) { return g_signal_flags.fetch_and(~flags); }
int FirstTerminationSignal() { return g_termination_signal.load(); }

}  // namespace console
