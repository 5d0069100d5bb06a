/*
 * Takes the command line from its first word to an exit status. RunProgram wraps RunCommand, which
 * picks the command by name and hands it the remaining arguments; a command such as check then
 * comes back into RunInFrame with its usage text and its body. A body reports a wrong command line
 * or an unusable file by throwing, and the frame words the message and returns kExitTrouble.
 * CommandRun carries the default list's path out of a body that threw.
 */
#include "bbslist/cli.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>

#include "bbslist/check.h"
#include "bbslist/export.h"
#include "bbslist/import.h"
#include "bbslist/list_files.h"
#include "bbslist/template.h"

namespace bbslist {

namespace {

constexpr std::string_view kUsage =
    "Usage: bbslist COMMAND [ARGUMENT...]\n"
    "The corvance board list BBSLIST.DAT as text, and back.\n"
    "\n"
    "  bbslist export [FILE]            write the list as text to standard output\n"
    "  bbslist import [TSV] [-o FILE]   read the text back into a list\n"
    "  bbslist check [FILE]             count the records, look for damage, and\n"
    "                                   check the board's HEADER.TXT and FOOTER.TXT\n"
    "  bbslist template                 the text of a new list, to edit and import\n"
    "  bbslist --version                the version of the corvance tools\n"
    "\n"
    "FILE is BBSLIST.DAT in the current directory (any case) unless given; TSV is\n"
    "standard input unless given. 'bbslist COMMAND --help' tells more.\n"
    "Exit status: 0 done, 1 the list or the text is not sound, 2 bad usage or\n"
    "a file that cannot be used.\n";

// Said after a missing list that a command looked for by default.
constexpr std::string_view kNewListHint =
    "bbslist: to start a new list: bbslist template > bbslist.tsv, edit it, then\n"
    "bbslist import bbslist.tsv\n";

// The version of the project, from its build.
constexpr std::string_view kVersionLine = "bbslist (corvance tools) " CORVANCE_TOOLS_VERSION "\n";

int UsageError(const std::string& message, std::string_view command) {
  Complain(message);
  // With "check" this reads "Try 'bbslist check --help'."; with an empty command the extra blank
  // is left out as well.
  Print(stderr,
        "Try 'bbslist " + std::string(command) + (command.empty() ? "" : " ") + "--help'.\n");
  return kExitTrouble;
}

// The hint for a new board when the default list is not there at all.
void HintAtANewList(const std::string& path) {
  struct stat st {};
  // lstat does not follow a symbolic link, so a link whose target is gone counts as a list that is
  // there and gets no hint. Failures other than ENOENT get none either.
  if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) Print(stderr, kNewListHint);
}

bool IsHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }

bool AskedForHelp(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (IsHelp(arg)) return true;
  }
  return false;
}

}  // namespace

// For standard error: a message that cannot be written has nowhere else
// to go (standard output is written through WriteAll, which reports).
void Print(std::FILE* stream, std::string_view text) {
  (void)std::fwrite(text.data(), 1, text.size(), stream);
}

void Complain(const std::string& message) { Print(stderr, "bbslist: " + message + "\n"); }

int PrintHelp(std::string_view text) {
  // Caught here because RunInFrame calls this before its try block and RunCommand calls it outside
  // any frame; RunProgram catches only std::bad_alloc.
  try {
    WriteAll(STDOUT_FILENO, text, std::string(kStandardOutputName));
    return kExitOk;
  } catch (const FileProblem& problem) {
    Complain(problem.what());
    return kExitTrouble;
  }
}

std::string Plural(std::uint64_t count, std::string_view one, std::string_view more) {
  // Zero takes the plural: "0 records".
  return std::to_string(count) + " " + std::string(count == 1 ? one : more);
}

// A lone "-" is no option, so it can still stand for standard input; an empty argument is none
// either.
bool IsOption(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

std::string ListArgument(const std::vector<std::string>& args, CommandRun& run) {
  std::size_t positional = 0;
  std::string path;
  for (const std::string& arg : args) {
    if (IsOption(arg)) throw UsageProblem("unknown option " + arg);
    if (++positional > 1) throw UsageProblem("one list file at most");
    path = arg;
  }
  // The count decides, not an empty path, so an empty argument still counts as given and does not
  // select the default list.
  if (positional == 0) {
    path = DefaultListPath();
    // Noted before the caller opens the file, so that the frame knows of the default when the
    // opening fails.
    run.default_list = path;
  }
  return path;
}

void ErrorLines::Add(const std::string& line) {
  // The count goes up even when the line is not printed: the 101st line is only counted, and
  // total() still includes it.
  if (++total_ <= kMostErrorLines) Print(stderr, line);
}

std::string ErrorLines::Shown() const {
  std::string shown;
  // At exactly 100 lines nothing was left out, and the result is empty.
  if (total_ > kMostErrorLines) {
    // Built piece by piece: "literal" + std::string trips GCC 12's
    // -Wrestrict on 32-bit targets (a false warning).
    shown = ", the first ";
    shown += std::to_string(kMostErrorLines);
    shown += " shown";
  }
  return shown;
}

int RunInFrame(std::string_view command, std::string_view usage,
               const std::vector<std::string>& args, const CommandBody& body) {
  // Help is looked for before the body runs, so "check FILE --help" opens no list.
  if (AskedForHelp(args)) return PrintHelp(usage);
  // Declared outside the try block so that the handler below can still read what the body noted
  // before it threw.
  CommandRun run;
  try {
    return body(args, run);
  } catch (const UsageProblem& problem) {
    return UsageError(problem.what(), command);
  } catch (const FileProblem& problem) {
    Complain(problem.what());
    if (run.default_list) HintAtANewList(*run.default_list);
    return kExitTrouble;
  }
}

int RunProgram(const std::vector<std::string>& args) {
  try {
    // RunInFrame catches only usage and file problems, so std::bad_alloc from a body passes
    // through it to the handler here.
    return RunCommand(args);
  } catch (const std::bad_alloc&) {
    Complain("out of memory; nothing written");
    return kExitTrouble;
  }
}

int RunCommand(const std::vector<std::string>& args) {
  if (args.empty()) {
    // The same text as for --help, but on standard error and with the status for trouble, since no
    // command was given.
    Print(stderr, kUsage);
    return kExitTrouble;
  }
  const std::string& command = args[0];
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (IsHelp(command)) return PrintHelp(kUsage);
  if (command == "export") return RunExport(rest);
  if (command == "import") return RunImport(rest);
  if (command == "check") return RunCheck(rest);
  if (command == "template") return RunTemplate(rest);
  // A version line that cannot be written is a failed write, as for help.
  if (command == "--version") return PrintHelp(kVersionLine);
  // The empty command name makes the pointer lead to the program's general help, as there is no
  // command whose help could be named.
  return UsageError("unknown command " + command, "");
}

}  // namespace bbslist
