#include "console/posix/signals.h"

#include <cstddef>
#include <new>

#include "console/posix/handler_side.h"
#include "console/posix/signal_hold.h"
#include "console/posix/signal_table.h"

namespace console {

namespace {

// The stack the handlers run on: room for the handler of an ending signal
// after a stack overflow, and for a sanitizer's report after it.
constexpr std::size_t kSignalStackSize = std::size_t{64} * 1024;

struct sigaction Action(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  return action;
}

}  // namespace

SignalHandlers::SignalHandlers() : signal_stack_(new (std::nothrow) char[kSignalStackSize]) {
  sigemptyset(&changed_);
  sigemptyset(&ignored_at_start_);
  const SignalHold hold(HeldSignalSet());
  // Without the memory for a stack of their own the handlers run on the
  // program's: every signal but a stack overflow still reaches them, and
  // the run itself then ends as out of memory.
  if (signal_stack_ != nullptr) {
    stack_t stack{};
    stack.ss_sp = signal_stack_.get();
    stack.ss_size = kSignalStackSize;
    stack.ss_flags = 0;
    sigaltstack(&stack, &previous_stack_);
  }

  // Each signal the program changes: its disposition at start kept, and
  // left alone when it was ignored then (StaysIgnored: all but the resize
  // and the continue). The disposition is set and the one at start read
  // in one call, and an ignored one put back at once: the held signals
  // cannot arrive in between, and setting SIG_IGN again drops one that
  // came while held. A crash signal is not held, so it is looked at
  // before it is changed.
  const auto change = [this](int signo, const struct sigaction& action) {
    struct sigaction& start = StartAction(signo);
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
        if (StaysIgnored(signo)) {
          sigaction(signo, &start, nullptr);
          return;
        }
      }
    }
    sigaddset(&changed_, signo);
  };
  for (const SignalRow& row : kSignalTable) {
    if (IsHandledRole(row.role)) change(row.signo, Action(OnHandledSignal));
  }
  for (const SignalRow& row : kSignalTable) {
    if (row.role == SignalRole::kIgnored) change(row.signo, Action(SIG_IGN));
  }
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
  const SignalHold hold(HeldSignalSet());
  for (int signo = 1; signo < NSIG; ++signo) {
    if (signo != SIGCHLD && sigismember(&changed_, signo) == 1)
      sigaction(signo, &StartAction(signo), nullptr);
  }
  if (signal_stack_ != nullptr) sigaltstack(&previous_stack_, nullptr);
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

SignalHandlers::ChildRun::ChildRun() {
  const SignalHold hold(HeldSignalSet());
  const struct sigaction ignored = Action(SIG_IGN);
  sigaction(SIGINT, &ignored, &saved_interrupt_);
  sigaction(SIGQUIT, &ignored, &saved_quit_);
  // No SA_NOCLDSTOP: a stop of the child is waited for too.
  const struct sigaction on_child = Action(OnChildEvent);
  sigaction(SIGCHLD, &on_child, &saved_child_);
  MarkChildRuns(true);
}

SignalHandlers::ChildRun::~ChildRun() {
  const SignalHold hold(HeldSignalSet());
  MarkChildRuns(false);
  sigaction(SIGCHLD, &saved_child_, nullptr);
  sigaction(SIGINT, &saved_interrupt_, nullptr);
  sigaction(SIGQUIT, &saved_quit_, nullptr);
}

}  // namespace console
