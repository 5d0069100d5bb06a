// The standard descriptors 0, 1 and 2 made sure of at a program's start.
// A program started with one of them closed (by a daemon, an init script,
// `prog >&-`) would otherwise give that number to the first file it
// opens, and its messages would land in that file: its list, its listing.
// Each closed one is opened on the null device, as daemons and the core
// utilities do, before anything else opens a file. And an output that is
// the file the keys are read from is found before anything is written.
#pragma once

#include <optional>
#include <string_view>

namespace console {

inline constexpr char kNullDevice[] = "/dev/null";

// The descriptor that could not be opened and the reason (an errno value).
struct StandardStreamFailure {
  int fd = -1;
  int err = 0;
};

// Opens null_device on each of 0, 1 and 2 that is closed (for reading on
// 0, for writing on 1 and 2); nothing when all three are open. Stops at
// the first that cannot be opened.
std::optional<StandardStreamFailure> OpenClosedStandardStreams(
    const char* null_device = kNullDevice);

// "PROGRAM: cannot open /dev/null on the closed standard output: REASON"
// on standard error (nothing is seen when that is the one closed).
void ReportStandardStreamFailure(std::string_view program, const StandardStreamFailure& failure,
                                 const char* null_device = kNullDevice);

// Which standard output stream is the regular file that standard input
// is too ("prog < keys.txt >> keys.txt"): a program that reads its keys
// from standard input would read back what it wrote there as keys.
// STDERR_FILENO when standard error is (standard output may be too),
// else STDOUT_FILENO when that is, or nullopt when neither is.
std::optional<int> OutputThatIsTheInput();

// "PROGRAM: standard output is the file the keys are read from; nothing
// written" on standard error, unless standard error is that file (then
// nothing can be said without writing into it).
void ReportOutputThatIsTheInput(std::string_view program, int fd);

}  // namespace console
