// The command line of bbslist: the usage texts of the program, its exit
// statuses, the error lines on standard error, the parsing of a list
// argument, and one frame that every command runs in (its help, its
// arguments, its failures). Messages go to standard error, named
// "bbslist: ...".
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace bbslist {

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitListProblems = 1;  // the list or its text is not sound
inline constexpr int kExitTrouble = 2;       // bad usage, a file that cannot be used

inline constexpr std::string_view kStandardInput = "-";
inline constexpr std::string_view kStandardOutputName = "standard output";

// Text on a standard stream, as it is.
void Print(std::FILE* stream, std::string_view text);
// "bbslist: message" on standard error.
void Complain(const std::string& message);
// A help text on standard output; a write that fails is trouble.
int PrintHelp(std::string_view text);

// "1 record", "2 records".
std::string Plural(std::uint64_t count, std::string_view one, std::string_view more);

// A command line a command cannot take: what() says why. The frame says
// it, points at the command's help, and ends the run as trouble.
class UsageProblem : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// True for an argument that looks like an option ("-x", "--x").
bool IsOption(const std::string& arg);

// What the frame learns of a command's run: the list it looked for by
// default, for the hint at a new list when that list is not there.
struct CommandRun {
  std::optional<std::string> default_list;
};

// The list file named by the optional single argument, else the default
// (noted in run). Throws UsageProblem for an option or a second file.
std::string ListArgument(const std::vector<std::string>& args, CommandRun& run);

// Error lines on standard error: the first kMostErrorLines of them, the
// rest only counted, so that a text wrong on every line does not bury
// the first faults.
class ErrorLines {
 public:
  static constexpr std::size_t kMostErrorLines = 100;
  void Add(const std::string& line);
  std::uint64_t total() const { return total_; }
  // ", the first 100 shown" when some were left out.
  std::string Shown() const;

 private:
  std::uint64_t total_ = 0;
};

// A command's work, on its arguments; returns the exit status. It may
// throw UsageProblem and FileProblem (list_files.h).
using CommandBody = std::function<int(const std::vector<std::string>& args, CommandRun& run)>;

// The frame of every command: its help text when any argument asks for
// it (--help, -h), then body; a usage problem is said with a pointer to
// the command's help, a file problem is said as it is (and, when the
// list looked for by default is not there at all, how to start a new
// one); both end the run as trouble.
int RunInFrame(std::string_view command, std::string_view usage,
               const std::vector<std::string>& args, const CommandBody& body);

// The command named by args[0].
int RunCommand(const std::vector<std::string>& args);
// The whole program: the command, and running out of memory anywhere as
// trouble (the list as it was).
int RunProgram(const std::vector<std::string>& args);

}  // namespace bbslist
