#include "bbslist/commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>
#include <optional>
#include <span>
#include <string_view>

#include "bbslist/board_check.h"
#include "bbslist/list_check.h"
#include "bbslist/list_files.h"
#include "bbslist/list_text.h"
#include "bbslist/text_lines.h"
#include "board/field_names.h"
#include "board/record_blocks.h"

namespace bbslist {

namespace {

constexpr std::string_view kStandardInput = "-";
constexpr std::string_view kStandardOutputName = "standard output";
// Error lines written to standard error before the rest are only counted.
constexpr std::size_t kMostErrorLines = 100;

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

constexpr std::string_view kExportUsage =
    "Usage: bbslist export [FILE]\n"
    "Writes the board list FILE (default BBSLIST.DAT) to standard output as\n"
    "text: a first line naming the fields (BoardName, PlusO, Number, Info,\n"
    "AddedBy), then one line per record with its five fields separated by\n"
    "tabs, in UTF-8. Bytes 0x80-0xFF become their code page 437 characters;\n"
    "ESC, tab, CR, LF and backslash are written \\e \\t \\r \\n \\\\, other\n"
    "control bytes \\xHH. A field holding a double quote is quoted as\n"
    "spreadsheets quote it: \"The \"\"Best\"\" BBS\". A field that starts\n"
    "with = + - or @ gets an apostrophe in front ('=1+2), so that a spreadsheet\n"
    "shows it as text and never evaluates it; import takes that apostrophe off\n"
    "again, and a field's own leading apostrophe is written \\x27. A damaged\n"
    "list is written as far as it can be and its damage reported (exit\n"
    "status 1).\n";

// The 100 and the field sizes are typed out here, so this text must change along with
// kMostErrorLines and the capacities in kFieldLayouts.
constexpr std::string_view kImportUsage =
    "Usage: bbslist import [TSV] [-o FILE]\n"
    "Reads the text that export writes, from TSV (default: standard input),\n"
    "and makes the board list FILE (default BBSLIST.DAT) from it. Every line\n"
    "and field is checked first: five fields to a line, valid escapes,\n"
    "characters that code page 437 holds, and at most as many bytes as the\n"
    "field has room for (40, 36, 51, 75, 36). Each error names its line and\n"
    "field (the first 100 are shown, then a count); on any error nothing is\n"
    "written (exit status 1). The new list replaces the old one only once it\n"
    "is complete, with the old one's permission bits; a symbolic link keeps\n"
    "pointing at the replaced file, a read-only list or one with other hard\n"
    "links is not replaced.\n";

constexpr std::string_view kCheckUsage =
    "Usage: bbslist check [FILE]\n"
    "Counts the records of the board list FILE (default BBSLIST.DAT) and\n"
    "reports every length byte larger than its field's room (by record,\n"
    "counted from 1, and field) and a partial record at the end. Then\n"
    "checks the HEADER.TXT and FOOTER.TXT beside the list as bbslistc will\n"
    "read them: line ends of LF alone, lines over 255 characters (cut),\n"
    "lines wider than 80 columns on the listing, escape sequences without an\n"
    "ANSI.FLG, one of the two missing. Exit status 0 only when all is sound.\n";

constexpr std::string_view kTemplateUsage =
    "Usage: bbslist template\n"
    "Writes the text of a new list to standard output: the header line and\n"
    "one example board, to change, with a line for each board, and read in\n"
    "with 'bbslist import'.\n";

// The example board of a new list's text, as export writes it.
constexpr std::string_view kTemplateBoard =
    "The Example Board\tyes\t'+1 555 0100\t2400-33600 baud, one node; one line per board"
    "\tsysop\n";

// Said after a missing list that a command looked for by default.
constexpr std::string_view kNewListHint =
    "bbslist: to start a new list: bbslist template > bbslist.tsv, edit it, then\n"
    "bbslist import bbslist.tsv\n";

// The version of the project, from its build.
constexpr std::string_view kVersionLine = "bbslist (corvance tools) " CORVANCE_TOOLS_VERSION "\n";

void Print(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

void Complain(const std::string& message) { Print(stderr, "bbslist: " + message + "\n"); }

int UsageError(const std::string& message, std::string_view command) {
  Complain(message);
  // An empty command drops its space too, giving "Try 'bbslist --help'." where export gives "Try
  // 'bbslist export --help'."
  Print(stderr,
        "Try 'bbslist " + std::string(command) + (command.empty() ? "" : " ") + "--help'.\n");
  return kExitTrouble;
}

// A command's standard output or error that is the list itself (">>
// BBSLIST.DAT", also through a symbolic or a hard link): what it wrote
// there would go into the list it reads or replaces, so it is refused
// before anything is written. The refusal is said on standard error
// unless that is the list too; then nothing can be said without damage,
// and only the exit status tells. A list found empty that is standard
// output, not opened to append, was emptied by the shell's ">" before
// the program ran: that is said too, since the list is lost. Standard
// output counts only for a command that writes there.
std::optional<int> RefusedAsOwnStream(const FileId& list, std::uint64_t list_size,
                                      const std::string& path, bool writes_output) {
  if (RegularFileId(STDERR_FILENO) == list) return kExitTrouble;
  if (!writes_output || RegularFileId(STDOUT_FILENO) != list) return std::nullopt;
  std::string message = path + ": standard output is the list itself; nothing written";
  if (list_size == 0 && !Appends(STDOUT_FILENO)) {
    message +=
        ". The shell opened the list for the output ('>') and so emptied it before"
        " bbslist ran: the list is now empty (0 records); make it again from a copy or"
        " its text, and send the text to another file";
  }
  Complain(message);
  return kExitTrouble;
}

// The same for the board's header and footer, which check reads: its
// findings written there would go into the listing's text.
std::optional<int> RefusedAsBoardTextStream(const std::string& list_path) {
  for (const std::string& text : BoardTextPaths(list_path)) {
    const std::optional<FileId> id = RegularFileIdOf(text);
    if (!id) continue;
    if (RegularFileId(STDERR_FILENO) == id) return kExitTrouble;
    if (RegularFileId(STDOUT_FILENO) == id) {
      Complain(text + ": standard output is this board text, which check reads; nothing written");
      return kExitTrouble;
    }
  }
  return std::nullopt;
}

// A help text on standard output; a write that fails is trouble.
int PrintHelp(std::string_view text) {
  try {
    // Written straight to the descriptor, so that a failed write throws here and can still change
    // the exit status.
    WriteAll(STDOUT_FILENO, text, std::string(kStandardOutputName));
    return kExitOk;
  } catch (const FileProblem& problem) {
    Complain(problem.what());
    return kExitTrouble;
  }
}

// The hint for a new board when the default list is not there at all.
void HintAtANewList(const std::vector<std::string>& args, const std::string& path) {
  struct stat st {};
  if (args.empty() && ::lstat(path.c_str(), &st) != 0 && errno == ENOENT) {
    Print(stderr, kNewListHint);
  }
}

bool IsHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }
// A lone "-" is too short to count as an option, which lets import take it as the name of standard
// input.
bool IsOption(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

std::string Plural(std::uint64_t count, std::string_view one, std::string_view more) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : more);
}

std::string DescribeDamage(const std::string& path, const DamagedLength& d) {
  const std::size_t capacity = board::kFieldLayouts[static_cast<std::size_t>(d.field)].capacity();
  return path + ": record " + std::to_string(d.record) + ": " +
         std::string(board::FieldName(d.field)) + ": length byte " + std::to_string(d.length) +
         ", room for " + std::to_string(capacity) + "\n";
}

std::string DescribePartial(const std::string& path, std::size_t partial_bytes,
                            std::uint64_t records) {
  return path + ": a partial record of " + Plural(partial_bytes, "byte", "bytes") +
         " after record " + std::to_string(records) + " (records are " +
         std::to_string(board::kRecordSize) + " bytes)\n";
}

// Error lines on standard error: the first kMostErrorLines of them, the
// rest only counted, so that a text wrong on every line does not bury
// the first faults.
class ErrorLines {
 public:
  void Add(const std::string& line) {
    // Counted before the test, so the 100th line is still printed and the 101st is the first one
    // only counted.
    if (++total_ <= kMostErrorLines) Print(stderr, line);
  }
  std::uint64_t total() const { return total_; }
  // ", the first 100 shown" when some were left out.
  std::string Shown() const {
    std::string shown;
    if (total_ > kMostErrorLines) {
      // Built piece by piece: "literal" + std::string trips GCC 12's
      // -Wrestrict on 32-bit targets (a false warning).
      shown = ", the first ";
      shown += std::to_string(kMostErrorLines);
      shown += " shown";
    }
    return shown;
  }

 private:
  std::uint64_t total_ = 0;
};

// The records of a list in blocks (board/record_blocks.h), with their
// damage found on the way. Calls on_record(record) for each whole record
// and on_finding(line) for each finding, the remainder at the end last.
template <typename OnRecord, typename OnFinding>
void ReadList(ListFile& list, const std::string& path, OnRecord on_record, OnFinding on_finding) {
  board::RecordBlocks blocks(list);
  std::vector<DamagedLength> damaged;
  board::BbsRecord record;
  std::uint64_t records = 0;
  while (!blocks.AtEnd()) {
    const std::span<const std::uint8_t> bytes = blocks.Take();
    for (std::size_t at = 0; at < bytes.size(); at += board::kRecordSize) {
      const auto whole = bytes.subspan(at).first<board::kRecordSize>();
      ++records;
      damaged.clear();
      FindDamage(whole, static_cast<std::size_t>(records), damaged);
      for (const DamagedLength& d : damaged) on_finding(DescribeDamage(path, d));
      record.Assign(whole);
      on_record(record);
    }
  }
  if (blocks.remainder() != 0) on_finding(DescribePartial(path, blocks.remainder(), records));
}

// The list file named by the optional single argument, else the default.
bool ListArgument(const std::vector<std::string>& args, std::string_view command, std::string& path,
                  int& status) {
  // On false, status holds the exit status to return; on true it is left as the caller set it.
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
  // The count decides, not an empty path: an argument that is an empty string is still taken as
  // the file name.
  if (positional == 0) path = DefaultListPath();
  return true;
}

// Looks at every argument before the command parses them, so a help option wins over a usage error
// elsewhere on the line, and even over its place as the value of -o.
bool AskedForHelp(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (IsHelp(arg)) return true;
  }
  return false;
}

// Reads the text line by line, checking each; while no error has been
// found, the records go into the replacement. Returns the exit status.
int ImportText(TextLines& lines, const std::string& source_name, const std::string& output,
               ListReplacement& replacement) {
  ErrorLines errors;
  RecordLineReader reader;
  std::vector<TextError> found;
  std::string record;
  TextLine line;
  std::size_t number = 0;
  auto report = [&] {
    for (const TextError& e : found) {
      std::string where = source_name + ":" + std::to_string(e.line) + ": ";
      // An error about a whole line has no field and reads "list.tsv:7: reason"; one in a field
      // reads "list.tsv:7: Number: reason".
      if (!e.field.empty()) where += std::string(e.field) + ": ";
      errors.Add(where + e.reason + "\n");
    }
    found.clear();
  };
  while (lines.Next(line)) {
    ++number;
    // Tested first, so a cut line is never parsed as a header or a record, even when it is the
    // first line.
    if (line.cut()) {
      found.push_back({number,
                       {},
                       "a line of " + std::to_string(line.length) +
                           " bytes, longer than any record line can be"});
    } else if (number == 1) {
      if (auto error = CheckHeaderLine(line.text)) found.push_back(std::move(*error));
    } else if (reader.Read(line.text, number, record, found) && errors.total() == 0) {
      // The reader runs before the error count is tested, so lines after the first error are still
      // checked and reported, while nothing more goes into the replacement.
      replacement.Write(record);
    }
    // Done after each line, not at the end: the count must be current before the next line decides
    // whether to write its record.
    report();
  }
  if (number == 0) {
    // Input with no lines at all never reached the header check. The dereference depends on
    // CheckHeaderLine refusing an empty line.
    found.push_back(*CheckHeaderLine({}));
    report();
  }
  // Returning without Commit leaves the old list as it was; the temporary file goes when
  // RunImport's ListReplacement is destroyed.
  if (errors.total() != 0) {
    Complain(Plural(errors.total(), "error", "errors") + errors.Shown() + "; " + output +
             " not written");
    return kExitListProblems;
  }
  replacement.Commit();
  return kExitOk;
}

}  // namespace

int RunExport(const std::vector<std::string>& args) {
  if (AskedForHelp(args)) return PrintHelp(kExportUsage);
  std::string path;
  int status = kExitOk;
  if (!ListArgument(args, "export", path, status)) return status;
  try {
    ListFile list(path);
    if (const auto refused = RefusedAsOwnStream(list.id(), list.size(), path, true)) {
      return *refused;
    }
    BlockWriter out(STDOUT_FILENO, std::string(kStandardOutputName));
    out.Write(HeaderLine() + "\n");
    ErrorLines findings;
    std::string text;
    ReadList(
        list, path,
        [&](const board::BbsRecord& record) {
          text.clear();
          AppendRecordLine(record, text);
          out.Write(text);
        },
        [&](const std::string& finding) { findings.Add(finding); });
    out.Flush();
    if (findings.total() != 0) {
      if (!findings.Shown().empty()) {
        Complain(path + ": " + Plural(findings.total(), "finding", "findings") + findings.Shown() +
                 " (bbslist check lists them all)");
      }
      Complain(path + ": damaged; the text holds what the list compiler would show");
      return kExitListProblems;
    }
    return kExitOk;
  } catch (const FileProblem& problem) {
    Complain(problem.what());
    HintAtANewList(args, path);
    return kExitTrouble;
  }
}

int RunImport(const std::vector<std::string>& args) {
  if (AskedForHelp(args)) return PrintHelp(kImportUsage);
  std::string input(kStandardInput);
  std::string output;
  bool output_given = false;
  std::size_t positional = 0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o") {
      if (i + 1 == args.size()) return UsageError("-o needs a file name", "import");
      output = args[++i];
      output_given = true;
      if (output.empty()) return UsageError("-o needs a file name, not an empty one", "import");
    } else if (IsOption(args[i])) {
      return UsageError("unknown option " + args[i], "import");
    } else if (++positional > 1) {
      return UsageError("one text file at most", "import");
    } else {
      input = args[i];
    }
  }
  if (!output_given) output = DefaultListPath();
  const bool from_stdin = input == kStandardInput;
  const std::string source_name = from_stdin ? "standard input" : input;
  try {
    const Descriptor own_input(from_stdin ? -1 : OpenText(input));
    TextLines lines(from_stdin ? STDIN_FILENO : own_input.get(), source_name);
    if (const auto what = lines.NotAUtf8Text()) {
      Complain(*what + "; " + output + " not written");
      return kExitListProblems;
    }
    ListReplacement replacement(output);
    // Standard output is never written by an import: a list that is
    // also standard output is replaced as any other.
    if (const auto& id = replacement.target_id()) {
      if (const auto refused = RefusedAsOwnStream(*id, 0, output, false)) return *refused;
    }
    return ImportText(lines, source_name, output, replacement);
  } catch (const FileProblem& problem) {
    Complain(problem.what());
    return kExitTrouble;
  }
}

int RunCheck(const std::vector<std::string>& args) {
  if (AskedForHelp(args)) return PrintHelp(kCheckUsage);
  std::string path;
  int status = kExitOk;
  if (!ListArgument(args, "check", path, status)) return status;
  try {
    ListFile list(path);
    if (const auto refused = RefusedAsOwnStream(list.id(), list.size(), path, true)) {
      return *refused;
    }
    if (const auto refused = RefusedAsBoardTextStream(path)) return *refused;
    BlockWriter out(STDOUT_FILENO, std::string(kStandardOutputName));
    out.Write(path + ": " + Plural(list.size() / board::kRecordSize, "record", "records") + "\n");
    bool sound = true;
    ReadList(
        list, path, [](const board::BbsRecord&) {},
        [&](const std::string& finding) {
          sound = false;
          out.Write(finding);
        });
    for (const std::string& finding : CheckBoardFiles(path)) {
      sound = false;
      out.Write(finding);
    }
    out.Flush();
    return sound ? kExitOk : kExitListProblems;
  } catch (const FileProblem& problem) {
    Complain(problem.what());
    HintAtANewList(args, path);
    return kExitTrouble;
  }
}

int RunTemplate(const std::vector<std::string>& args) {
  if (AskedForHelp(args)) return PrintHelp(kTemplateUsage);
  if (!args.empty()) return UsageError("template takes no arguments", "template");
  // Written as a help text is: a write that fails is trouble.
  return PrintHelp(HeaderLine() + "\n" + std::string(kTemplateBoard));
}

int RunProgram(const std::vector<std::string>& args) {
  try {
    // Memory running out unwinds through the command first, so an uncommitted replacement has
    // discarded its temporary file before the message is printed.
    return RunCommand(args);
  } catch (const std::bad_alloc&) {
    Complain("out of memory; nothing written");
    return kExitTrouble;
  }
}

int RunCommand(const std::vector<std::string>& args) {
  if (args.empty()) {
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
  if (command == "--version") {
    Print(stdout, kVersionLine);
    return kExitOk;
  }
  return UsageError("unknown command " + command, "");
}

}  // namespace bbslist
