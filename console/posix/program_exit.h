// How a program ends. The run functions return their exit code to main.
// A break, a termination request or the end of the keyboard's input ends
// the run from wherever it stands: ProgramExit unwinds to main, so that
// every destructor runs on the way (the terminal's modes and rendition are
// put back by them). ProgramMain is the body of both programs' main.
#pragma once

#include <cstdint>
#include <new>
#include <string_view>

#include "console/platform/signal_flags.h"
#include "console/posix/error_number.h"

namespace console {

inline constexpr std::uint8_t kExitNormal = 0;
inline constexpr std::uint8_t kExitBreak = 255;

struct ProgramExit {
  std::uint8_t code;
};

// The exit code main returns once the run's objects are gone: code, or
// 255 when a termination request came before this moment (signal_flags).
// From here on the handled signals are held off, so that none lands
// between this decision and the end of the process (one that comes now is
// too late to change anything).
int FinalExitCode(const SignalFlags& signal_flags, int code);

// "PROGRAM: out of memory" on standard error, written without taking
// memory.
void ReportOutOfMemory(std::string_view program);

// Runs run() (which builds the program's objects, runs it and returns its
// exit code) and returns what main returns: run's code, a ProgramExit's
// code, kErrorNotEnoughMemory (8) when memory ran out, with the line of
// ReportOutOfMemory once the terminal is back, or 255 for anything else
// thrown, silently. Whichever way run leaves, its objects are destroyed
// before the code is decided, from the program's signal_flags (made in
// main, before the run).
template <typename Run>
int ProgramMain(std::string_view program, const SignalFlags& signal_flags, Run&& run) noexcept {
  int code = kExitBreak;
  try {
    code = run();
  } catch (const ProgramExit& exit) {
    code = exit.code;
  } catch (const std::bad_alloc&) {
    ReportOutOfMemory(program);
    code = kErrorNotEnoughMemory;
  } catch (...) {
    code = kExitBreak;
  }
  return FinalExitCode(signal_flags, code);
}

}  // namespace console
