// The signals the programs give a role, one row each: the action the
// system takes on it by default and what the programs do with it. Every
// set of signals the programs use (the handled ones, the held ones, the
// ending ones, bbslist's removal set) is a view of this table; the
// real-time signals, whose numbers are known only at run time, end the
// program as the ending rows do. A signal without a row is left as the
// program found it (SIGCHLD aside, which a child's run notes).
#pragma once

#include <signal.h>

#include <cstddef>
#include <iterator>
#include <string_view>

namespace console {

// What the system does with a signal that has no handler.
enum class DefaultAction { kTerminate, kCoreDump, kStop, kContinue, kIgnore };

// What the programs do with it.
enum class SignalRole {
  kBreak,        // the break key: the pending break
  kTermination,  // the end asked for, at the program's own points
  kResize,       // the terminal's size examined again
  kJobControl,   // a stop asked for, a continue noted
  kIgnored,      // ignored, so that the write it stands for fails instead
  kEnding,       // puts the terminal back from its handler, then ends the program by itself
  kCrash,        // ending, and never held: often a fault of the program itself
};

struct SignalRow {
  int signo;
  std::string_view name;
  DefaultAction default_action;
  SignalRole role;
};

// The handled rows first, in the order they are installed, then the
// ignored ones, then the ending and the crash signals.
// clang-format off
inline constexpr SignalRow kSignalTable[] = {
    {SIGINT,    "SIGINT",    DefaultAction::kTerminate, SignalRole::kBreak},
    {SIGQUIT,   "SIGQUIT",   DefaultAction::kCoreDump,  SignalRole::kBreak},
    {SIGTERM,   "SIGTERM",   DefaultAction::kTerminate, SignalRole::kTermination},
    {SIGHUP,    "SIGHUP",    DefaultAction::kTerminate, SignalRole::kTermination},
    {SIGWINCH,  "SIGWINCH",  DefaultAction::kIgnore,    SignalRole::kResize},
    {SIGTSTP,   "SIGTSTP",   DefaultAction::kStop,      SignalRole::kJobControl},
    {SIGCONT,   "SIGCONT",   DefaultAction::kContinue,  SignalRole::kJobControl},
    // A write into a closed pipe fails with EPIPE instead of ending the
    // program before its terminal modes are back; one beyond the file size
    // limit fails with EFBIG and is reported as a full disk is.
    {SIGPIPE,   "SIGPIPE",   DefaultAction::kTerminate, SignalRole::kIgnored},
    {SIGXFSZ,   "SIGXFSZ",   DefaultAction::kCoreDump,  SignalRole::kIgnored},
    {SIGUSR1,   "SIGUSR1",   DefaultAction::kTerminate, SignalRole::kEnding},
    {SIGUSR2,   "SIGUSR2",   DefaultAction::kTerminate, SignalRole::kEnding},
    {SIGALRM,   "SIGALRM",   DefaultAction::kTerminate, SignalRole::kEnding},
    {SIGVTALRM, "SIGVTALRM", DefaultAction::kTerminate, SignalRole::kEnding},
    {SIGPROF,   "SIGPROF",   DefaultAction::kTerminate, SignalRole::kEnding},
    {SIGXCPU,   "SIGXCPU",   DefaultAction::kCoreDump,  SignalRole::kEnding},
#ifdef SIGEMT
    {SIGEMT,    "SIGEMT",    DefaultAction::kCoreDump,  SignalRole::kEnding},
#endif
#ifdef __linux__
    // Linux ends a process by these by default; elsewhere they are missing
    // or ignored by default.
    {SIGSTKFLT, "SIGSTKFLT", DefaultAction::kTerminate, SignalRole::kEnding},
    {SIGPWR,    "SIGPWR",    DefaultAction::kTerminate, SignalRole::kEnding},
    {SIGIO,     "SIGIO",     DefaultAction::kTerminate, SignalRole::kEnding},
#endif
    {SIGSEGV,   "SIGSEGV",   DefaultAction::kCoreDump,  SignalRole::kCrash},
    {SIGBUS,    "SIGBUS",    DefaultAction::kCoreDump,  SignalRole::kCrash},
    {SIGFPE,    "SIGFPE",    DefaultAction::kCoreDump,  SignalRole::kCrash},
    {SIGILL,    "SIGILL",    DefaultAction::kCoreDump,  SignalRole::kCrash},
    {SIGTRAP,   "SIGTRAP",   DefaultAction::kCoreDump,  SignalRole::kCrash},
    {SIGSYS,    "SIGSYS",    DefaultAction::kCoreDump,  SignalRole::kCrash},
    {SIGABRT,   "SIGABRT",   DefaultAction::kCoreDump,  SignalRole::kCrash},
};
// clang-format on

constexpr bool EndsByDefault(DefaultAction action) {
  return action == DefaultAction::kTerminate || action == DefaultAction::kCoreDump;
}

// The roles whose signals the program's own handler takes as flags.
constexpr bool IsHandledRole(SignalRole role) {
  return role == SignalRole::kBreak || role == SignalRole::kTermination ||
         role == SignalRole::kResize || role == SignalRole::kJobControl;
}

constexpr bool IsEndingRole(SignalRole role) {
  return role == SignalRole::kEnding || role == SignalRole::kCrash;
}

// The row of signo, nullptr for a signal without one.
constexpr const SignalRow* FindSignal(int signo) {
  for (const SignalRow& row : kSignalTable) {
    if (row.signo == signo) return &row;
  }
  return nullptr;
}

// A loop of its own, without FindSignal's pointer: a sanitizer build (GCC)
// does not take a pointer's comparison with null as a constant.
constexpr bool HasRole(int signo, SignalRole role) {
  for (const SignalRow& row : kSignalTable) {
    if (row.signo == signo) return row.role == role;
  }
  return false;
}

namespace signal_table_detail {

constexpr bool EachSignalOnce() {
  for (std::size_t i = 0; i < std::size(kSignalTable); ++i) {
    for (std::size_t j = i + 1; j < std::size(kSignalTable); ++j) {
      if (kSignalTable[i].signo == kSignalTable[j].signo) return false;
    }
  }
  return true;
}

// A signal that ends the program, by itself or by the break or the
// termination it stands for, or that is ignored so that it cannot, is
// one that would end it by default; a resize, a stop and a continue
// would not.
constexpr bool RolesFitTheDefaults() {
  for (const SignalRow& row : kSignalTable) {
    const bool ends = EndsByDefault(row.default_action);
    switch (row.role) {
      case SignalRole::kBreak:
      case SignalRole::kTermination:
      case SignalRole::kIgnored:
      case SignalRole::kEnding:
      case SignalRole::kCrash:
        if (!ends) return false;
        break;
      case SignalRole::kResize:
        if (row.default_action != DefaultAction::kIgnore) return false;
        break;
      case SignalRole::kJobControl:
        if (row.default_action != DefaultAction::kStop &&
            row.default_action != DefaultAction::kContinue)
          return false;
        break;
    }
  }
  return true;
}

// The handled rows come first, so that they are installed before the rest.
constexpr bool HandledRowsFirst() {
  bool handled = true;
  for (const SignalRow& row : kSignalTable) {
    if (IsHandledRole(row.role) && !handled) return false;
    handled = IsHandledRole(row.role);
  }
  return true;
}

constexpr bool NamesAreTheSignals() {
  for (const SignalRow& row : kSignalTable) {
    if (row.name.substr(0, 3) != "SIG" || row.name.size() < 5) return false;
  }
  return true;
}

}  // namespace signal_table_detail

static_assert(signal_table_detail::EachSignalOnce());
static_assert(signal_table_detail::RolesFitTheDefaults());
static_assert(signal_table_detail::HandledRowsFirst());
static_assert(signal_table_detail::NamesAreTheSignals());
static_assert(HasRole(SIGINT, SignalRole::kBreak) && HasRole(SIGTSTP, SignalRole::kJobControl));

// The views at run time, where the real-time signals join the ending ones.
bool IsRealTimeSignal(int signo);
// One of the program's handled signals (break, termination, resize, job control).
bool IsHandledSignal(int signo);
// A crash signal: raised by a fault of the program itself (or sent), never
// held off, since one that the processor raises while held ends the
// program without its handler.
bool IsCrashSignal(int signo);
// True for a signal that can be caught, whose default action ends the
// process, and that is none of the handled ones: the ending and the crash
// rows and the real-time signals. SIGPIPE and SIGXFSZ are not among them:
// the program ignores both.
bool EndsTheProgram(int signo);
// Every signal with a row whose default action ends the process, and the
// real-time signals: the handled ones that would, the ignored ones, the
// ending and the crash signals.
bool EndsAProcessByDefault(int signo);

// True for a signal the programs leave as they found it when it was
// ignored at their start (nohup, trap '', the SIGINT and SIGQUIT of a
// background command of a shell that is not interactive): one whose
// default action ends the process, the break and termination signals
// among them, or stops it. The resize and the continue, which would do
// neither, are caught whatever was found.
bool StaysIgnored(int signo);

// The handled signals as a set.
sigset_t HandledSignalSet();
// The signals a program on a terminal holds while it writes or changes its
// modes and dispositions: the handled ones and the ending ones that are
// not crash signals, so that an ending signal's restore never lands inside
// an escape sequence. Made once: a hold comes with every write.
const sigset_t& HeldSignalSet();
// The signals that EndsAProcessByDefault names, as a set: what bbslist
// holds while it arms, renames or removes its temporary file. Made once.
const sigset_t& DefaultEndingSignalSet();

// True for a disposition that ignores the signal.
bool Ignored(const struct sigaction& action);

}  // namespace console
