#include "bbslist/commands.h"

#include <cstdio>
#include <span>
#include <string_view>

#include "bbslist/list_check.h"
#include "bbslist/list_files.h"
#include "bbslist/list_text.h"

namespace bbslist {

namespace {

constexpr std::string_view kDefaultList = "BBSLIST.DAT";
constexpr std::string_view kStandardInput = "-";

constexpr std::string_view kUsage =
    "Usage: bbslist COMMAND [ARGUMENT...]\n"
    "The corvance board list BBSLIST.DAT as text, and back.\n"
    "\n"
    "  bbslist export [FILE]            write the list as text to standard output\n"
    "  bbslist import [TSV] [-o FILE]   read the text back into a list\n"
    "  bbslist check [FILE]             count the records, look for damage\n"
    "  bbslist --version                the version of the corvance tools\n"
    "\n"
    "FILE is BBSLIST.DAT in the current directory unless given; TSV is\n"
    "standard input unless given. 'bbslist COMMAND --help' tells more.\n"
    "Exit status: 0 done, 1 the list or the text is not sound, 2 bad usage or\n"
    "a file that cannot be used.\n";

constexpr std::string_view kExportUsage =
    "Usage: bbslist export [FILE]\n"
    "Writes the board list FILE (default BBSLIST.DAT) to standard output as\n"
    "text: a first line naming the fields (BoardName, PlusO, Number, Info,\n"
    "AddedBy), then one line per record with its five fields separated by\n"
    "tabs, in UTF-8. Bytes 0x80-0xFF become their code page 437 characters;\n"
    "ESC, tab, CR, LF and backslash are written \\e \\t \\r \\n \\\\, other\n"
    "control bytes \\xHH. A damaged list is written as far as it can be and\n"
    "its damage reported (exit status 1).\n";

constexpr std::string_view kImportUsage =
    "Usage: bbslist import [TSV] [-o FILE]\n"
    "Reads the text that export writes, from TSV (default: standard input),\n"
    "and makes the board list FILE (default BBSLIST.DAT) from it. Every line\n"
    "and field is checked first: five fields to a line, valid escapes,\n"
    "characters that code page 437 holds, and at most as many bytes as the\n"
    "field has room for (40, 36, 51, 75, 36). Each error names its line and\n"
    "field; on any error nothing is written (exit status 1). The new list\n"
    "replaces the old one only once it is complete, with the old one's\n"
    "permission bits.\n";

constexpr std::string_view kCheckUsage =
    "Usage: bbslist check [FILE]\n"
    "Counts the records of the board list FILE (default BBSLIST.DAT) and\n"
    "reports every length byte larger than its field's room (by record,\n"
    "counted from 1, and field) and a partial record at the end. Exit\n"
    "status 0 only when the list is sound.\n";

// The version of the project, from its build.
constexpr std::string_view kVersionLine = "bbslist (corvance tools) " CORVANCE_TOOLS_VERSION "\n";

void Print(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

void Complain(const std::string& message) { Print(stderr, "bbslist: " + message + "\n"); }

int UsageError(const std::string& message, std::string_view command) {
  Complain(message);
  Print(stderr,
        "Try 'bbslist " + std::string(command) + (command.empty() ? "" : " ") + "--help'.\n");
  return kExitTrouble;
}

bool IsHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }
bool IsOption(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::string FieldName(board_list::FieldId id) {
  return std::string(kFieldNames[static_cast<std::size_t>(id)]);
}

// One line per finding of the check, each starting with the file's name.
std::string DescribeFindings(const std::string& path, const ListFindings& findings) {
  std::string text;
  for (const DamagedLength& d : findings.damaged) {
    const std::size_t capacity =
        board_list::kFieldLayouts[static_cast<std::size_t>(d.field)].capacity();
    text += path + ": record " + std::to_string(d.record) + ": " + FieldName(d.field) +
            ": length byte " + std::to_string(d.length) + ", room for " + std::to_string(capacity) +
            "\n";
  }
  if (findings.partial_bytes != 0) {
    text += path + ": a partial record of " + std::to_string(findings.partial_bytes) +
            (findings.partial_bytes == 1 ? " byte" : " bytes") + " after record " +
            std::to_string(findings.records) + " (records are " +
            std::to_string(board_list::kRecordSize) + " bytes)\n";
  }
  return text;
}

// The list file named by the optional single argument.
bool ListArgument(const std::vector<std::string>& args, std::string_view command, std::string& path,
                  int& status) {
  path = std::string(kDefaultList);
  std::size_t positional = 0;
  for (const std::string& arg : args) {
    if (IsOption(arg)) {
      status = UsageError("unknown option " + arg, command);
      return false;
    }
    if (++positional > 1) {
      status = UsageError("one list file at most", command);
      return false;
    }
    path = arg;
  }
  return true;
}

bool AskedForHelp(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (IsHelp(arg)) return true;
  }
  return false;
}

}  // namespace

int RunExport(const std::vector<std::string>& args) {
  if (AskedForHelp(args)) {
    Print(stdout, kExportUsage);
    return kExitOk;
  }
  std::string path;
  int status = kExitOk;
  if (!ListArgument(args, "export", path, status)) return status;
  try {
    const std::string list = ReadWholeFile(path);
    const ListFindings findings = CheckList(Bytes(list));
    std::string text = HeaderLine() + "\n";
    board_list::BbsRecord record;
    for (std::size_t r = 0; r < findings.records; ++r) {
      record.Assign(std::span<const std::uint8_t, board_list::kRecordSize>(
          Bytes(list).subspan(r * board_list::kRecordSize, board_list::kRecordSize)));
      AppendRecordLine(record, text);
    }
    WriteStandardOutput(text);
    if (!findings.Sound()) {
      Print(stderr, DescribeFindings(path, findings));
      Complain(path + ": damaged; the text holds what the list compiler would show");
      return kExitListProblems;
    }
    return kExitOk;
  } catch (const FileProblem& problem) {
    Complain(problem.what());
    return kExitTrouble;
  }
}

int RunImport(const std::vector<std::string>& args) {
  if (AskedForHelp(args)) {
    Print(stdout, kImportUsage);
    return kExitOk;
  }
  std::string input(kStandardInput);
  std::string output(kDefaultList);
  std::size_t positional = 0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o") {
      if (i + 1 == args.size()) return UsageError("-o needs a file name", "import");
      output = args[++i];
    } else if (IsOption(args[i])) {
      return UsageError("unknown option " + args[i], "import");
    } else if (++positional > 1) {
      return UsageError("one text file at most", "import");
    } else {
      input = args[i];
    }
  }
  const bool from_stdin = input == kStandardInput;
  const std::string source_name = from_stdin ? "standard input" : input;
  try {
    const std::string text = from_stdin ? ReadStandardInput() : ReadWholeFile(input);
    const ParsedList list = ParseListText(text);
    if (!list.errors.empty()) {
      for (const TextError& e : list.errors) {
        std::string where = source_name + ":" + std::to_string(e.line) + ": ";
        if (!e.field.empty()) where += std::string(e.field) + ": ";
        Print(stderr, where + e.reason + "\n");
      }
      Complain(std::to_string(list.errors.size()) +
               (list.errors.size() == 1 ? " error" : " errors") + "; " + output + " not written");
      return kExitListProblems;
    }
    ReplaceFile(output, list.records);
    return kExitOk;
  } catch (const FileProblem& problem) {
    Complain(problem.what());
    return kExitTrouble;
  }
}

int RunCheck(const std::vector<std::string>& args) {
  if (AskedForHelp(args)) {
    Print(stdout, kCheckUsage);
    return kExitOk;
  }
  std::string path;
  int status = kExitOk;
  if (!ListArgument(args, "check", path, status)) return status;
  try {
    const std::string list = ReadWholeFile(path);
    const ListFindings findings = CheckList(Bytes(list));
    Print(stdout, path + ": " + std::to_string(findings.records) +
                      (findings.records == 1 ? " record" : " records") + "\n");
    Print(stdout, DescribeFindings(path, findings));
    return findings.Sound() ? kExitOk : kExitListProblems;
  } catch (const FileProblem& problem) {
    Complain(problem.what());
    return kExitTrouble;
  }
}

int RunProgram(const std::vector<std::string>& args) {
  if (args.empty()) {
    Print(stderr, kUsage);
    return kExitTrouble;
  }
  const std::string& command = args[0];
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (IsHelp(command)) {
    Print(stdout, kUsage);
    return kExitOk;
  }
  if (command == "export") return RunExport(rest);
  if (command == "import") return RunImport(rest);
  if (command == "check") return RunCheck(rest);
  if (command == "--version") {
    Print(stdout, kVersionLine);
    return kExitOk;
  }
  return UsageError("unknown command " + command, "");
}

}  // namespace bbslist
