#include "console/posix/signals.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>

#include "console/posix/program_exit.h"

namespace console {

namespace {

enum : unsigned {
  kBreakBit = 1u << 0,
  kTerminateBit = 1u << 1,
  kResizeBit = 1u << 2,
  kStopBit = 1u << 3,
  kContinueBit = 1u << 4,
};

// The ending signals besides the crash and real-time signals.
constexpr int kOtherEndingSignals[] = {
    SIGUSR1,   SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef __linux__
    SIGSTKFLT, SIGPWR,  SIGIO,
#endif
};

// The stack the handlers run on: room for the handler of an ending signal
// after a stack overflow, and for a sanitizer's report after it.
constexpr std::size_t kSignalStackSize = 64 * 1024;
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

// The first request names the signal: the program is ending by it.
void RequestTermination(int signo) {
  int none = 0;
  g_termination_signal.compare_exchange_strong(none, signo);
  g_signal_flags.fetch_or(kTerminateBit);
}

extern "C" void OnSignal(int signo) {
  switch (signo) {
    case SIGINT:
    case SIGQUIT:
      g_signal_flags.fetch_or(kBreakBit);
      break;
    case SIGWINCH:
      g_signal_flags.fetch_or(kResizeBit);
      break;
    case SIGTSTP:
      g_signal_flags.fetch_or(kStopBit);
      break;
    case SIGCONT:
      g_signal_flags.fetch_or(kContinueBit);
      break;
    default:
      RequestTermination(signo);
      break;
  }
}

bool IsCrashSignal(int signo) {
  return std::find(std::begin(kCrashSignals), std::end(kCrashSignals), signo) !=
         std::end(kCrashSignals);
}

// Ends the program by signo with the disposition found at start: the
// default action (the exit status says signo, a core is dumped where the
// action does so), or a runtime's handler. For a fault the processor
// raised, returning to the faulting instruction raises it again; a signal
// that was sent is raised anew.
void EndBySignal(int signo, bool fault) {
  sigaction(signo, &g_rescue.start_actions[signo], nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signo);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  if (!fault) raise(signo);
}

// Async-signal-safe: the restore sequence written once without waiting
// (the terminal's descriptor does not block), then the start modes.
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

extern "C" void OnEndingSignal(int signo, siginfo_t* info, void*) {
  if (g_rescue.child_runs.load() && !OwnFault(signo, info)) {
    RequestTermination(signo);
    return;
  }
  RescueTerminal();
  EndBySignal(signo, info != nullptr && info->si_code > 0 && IsCrashSignal(signo));
}

bool Ignored(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

struct sigaction Action(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  return action;
}

// The signals SignalHold holds: the handled ones and the ending ones that
// are not crash signals. Made once: a hold comes with every write.
const sigset_t& HeldSignalSet() {
  static const sigset_t held = [] {
    sigset_t set = HandledSignalSet();
    for (int signo = 1; signo < NSIG; ++signo) {
      if (EndsTheProgram(signo) && !IsCrashSignal(signo)) sigaddset(&set, signo);
    }
    return set;
  }();
  return held;
}

}  // namespace

bool EndsTheProgram(int signo) {
  if (IsCrashSignal(signo)) return true;
  if (signo >= SIGRTMIN && signo <= SIGRTMAX) return true;
  return std::find(std::begin(kOtherEndingSignals), std::end(kOtherEndingSignals), signo) !=
         std::end(kOtherEndingSignals);
}

SignalHandlers::SignalHandlers() : signal_stack_(std::make_unique<char[]>(kSignalStackSize)) {
  sigemptyset(&changed_);
  sigemptyset(&ignored_at_start_);
  const SignalHold hold;
  stack_t stack{};
  stack.ss_sp = signal_stack_.get();
  stack.ss_size = kSignalStackSize;
  stack.ss_flags = 0;
  sigaltstack(&stack, &previous_stack_);

  // Each signal the program changes: its disposition at start kept, and
  // left alone when it was ignored then. The disposition is set and the
  // one at start read in one call, and an ignored one put back at once:
  // the held signals cannot arrive in between, and setting SIG_IGN again
  // drops one that came while held. A crash signal is not held, so it is
  // looked at before it is changed.
  const auto change = [this](int signo, const struct sigaction& action) {
    struct sigaction& start = g_rescue.start_actions[signo];
    const bool kept_if_ignored = signo == SIGTSTP || EndsTheProgram(signo);
    if (IsCrashSignal(signo)) {
      sigaction(signo, nullptr, &start);
      if (Ignored(start)) {
        sigaddset(&ignored_at_start_, signo);
        return;
      }
      sigaction(signo, &action, nullptr);
    } else {
      sigaction(signo, &action, &start);
      if (Ignored(start)) {
        sigaddset(&ignored_at_start_, signo);
        if (kept_if_ignored) {
          sigaction(signo, &start, nullptr);
          return;
        }
      }
    }
    sigaddset(&changed_, signo);
  };
  for (int signo : kHandledSignals) change(signo, Action(OnSignal));
  change(SIGPIPE, Action(SIG_IGN));
  change(SIGXFSZ, Action(SIG_IGN));
  struct sigaction ending {};
  ending.sa_sigaction = OnEndingSignal;
  sigfillset(&ending.sa_mask);  // nothing else runs in between, SIGTTOU included
  ending.sa_flags = SA_SIGINFO | SA_ONSTACK;
  for (int signo = 1; signo < NSIG; ++signo) {
    if (EndsTheProgram(signo)) change(signo, ending);
  }
  // Changed while the program waits for a child (ChildRun).
  struct sigaction child {};
  sigaction(SIGCHLD, nullptr, &child);
  sigaddset(&changed_, SIGCHLD);
  if (Ignored(child)) sigaddset(&ignored_at_start_, SIGCHLD);
}

SignalHandlers::~SignalHandlers() {
  const SignalHold hold;
  for (int signo = 1; signo < NSIG; ++signo) {
    if (signo != SIGCHLD && sigismember(&changed_, signo) == 1)
      sigaction(signo, &g_rescue.start_actions[signo], nullptr);
  }
  sigaltstack(&previous_stack_, nullptr);
}

void SignalHandlers::GiveChildStartDispositions() const {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  for (int signo = 1; signo < NSIG; ++signo) {
    if (sigismember(&changed_, signo) != 1) continue;
    action.sa_handler = sigismember(&ignored_at_start_, signo) == 1 ? SIG_IGN : SIG_DFL;
    sigaction(signo, &action, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

extern "C" void OnChildEvent(int) {}

SignalHandlers::ChildRun::ChildRun() {
  const SignalHold hold;
  const struct sigaction ignored = Action(SIG_IGN);
  sigaction(SIGINT, &ignored, &saved_interrupt_);
  sigaction(SIGQUIT, &ignored, &saved_quit_);
  // No SA_NOCLDSTOP: a stop of the child is waited for too.
  const struct sigaction on_child = Action(OnChildEvent);
  sigaction(SIGCHLD, &on_child, &saved_child_);
  g_rescue.child_runs.store(true);
}

SignalHandlers::ChildRun::~ChildRun() {
  const SignalHold hold;
  g_rescue.child_runs.store(false);
  sigaction(SIGCHLD, &saved_child_, nullptr);
  sigaction(SIGINT, &saved_interrupt_, nullptr);
  sigaction(SIGQUIT, &saved_quit_, nullptr);
}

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

bool BreakPending() { return (g_signal_flags.load() & kBreakBit) != 0; }
void ClearBreak() { g_signal_flags.fetch_and(~kBreakBit); }
bool TerminationPending() { return (g_signal_flags.load() & kTerminateBit) != 0; }
void RequestTerminationForHangUp() { RequestTermination(SIGHUP); }
int TerminationSignal() { return g_termination_signal.load(); }
bool SignalFlagsSet() { return g_signal_flags.load() != 0; }
bool TakeResize() { return (g_signal_flags.fetch_and(~kResizeBit) & kResizeBit) != 0; }
bool TakeStop() { return (g_signal_flags.fetch_and(~kStopBit) & kStopBit) != 0; }
bool TakeContinue() { return (g_signal_flags.fetch_and(~kContinueBit) & kContinueBit) != 0; }

void StopProgram() {
  const struct sigaction stop_default = Action(SIG_DFL);
  struct sigaction own {};
  sigaction(SIGTSTP, &stop_default, &own);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigset_t saved;
  sigprocmask(SIG_UNBLOCK, &stop, &saved);
  raise(SIGTSTP);  // the program stands still here until it is continued
  sigprocmask(SIG_SETMASK, &saved, nullptr);
  sigaction(SIGTSTP, &own, nullptr);
  TakeContinue();  // the continue that ended this stop
}

sigset_t HandledSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kHandledSignals) sigaddset(&set, s);
  return set;
}

SignalHold::SignalHold() { Hold(HeldSignalSet()); }

SignalHold::SignalHold(int extra) {
  sigset_t held = HeldSignalSet();
  sigaddset(&held, extra);
  Hold(held);
}

void SignalHold::Hold(const sigset_t& held) {
  sigprocmask(SIG_BLOCK, &held, &saved_);
  wait_mask_ = saved_;
  for (int signo = 1; signo < NSIG; ++signo) {
    if (sigismember(&held, signo) == 1) sigdelset(&wait_mask_, signo);
  }
}

SignalHold::~SignalHold() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }

int FinalExitCode(int code) {
  // Only the handled signals are held from here: an ending signal still
  // ends the program by itself, the terminal being back already.
  const sigset_t held = HandledSignalSet();
  sigprocmask(SIG_BLOCK, &held, nullptr);
  if (!TerminationPending()) return code;
  // An ending signal that came while a child ran ends the program by
  // that signal now that the terminal is back.
  const int signo = TerminationSignal();
  if (EndsTheProgram(signo)) EndBySignal(signo, false);
  return kExitBreak;
}

}  // namespace console
