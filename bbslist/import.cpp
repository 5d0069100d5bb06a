/*
 * Turns exported text back into a list, checking and writing in the same pass. RunImport settles
 * the arguments, opens the text, prepares the replacement and asks the refusal checks; ImportText
 * then feeds each line to the record reader and each good record to the replacement. Records are
 * written while later lines are still unchecked, so the old list depends on Commit being reached
 * only after the last line has passed.
 */
#include "bbslist/import.h"

#include <unistd.h>

#include <cstddef>
#include <utility>

#include "bbslist/cli.h"
#include "bbslist/list_files.h"
#include "bbslist/list_replacement.h"
#include "bbslist/list_text.h"
#include "bbslist/own_stream.h"
#include "bbslist/text_lines.h"

namespace bbslist {

namespace {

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
      if (!e.field.empty()) where += std::string(e.field) + ": ";
      errors.Add(where + e.reason + "\n");
    }
    found.clear();
  };
  while (lines.Next(line)) {
    ++number;
    // A cut line is reported by its length alone and its text is never parsed. This comes before
    // the header test, so an overlong first line gets this error and not a header error.
    if (line.cut()) {
      found.push_back({number,
                       {},
                       "a line of " + std::to_string(line.length) +
                           " bytes, longer than any record line can be"});
    } else if (number == 1) {
      if (auto error = CheckHeaderLine(line.text)) found.push_back(std::move(*error));
    } else if (reader.Read(line.text, number, record, found) && errors.total() == 0) {
      replacement.Write(record);
    }
    report();
  }
  // Input without a single line never reached the header check in the loop, so it is made here on
  // an empty line. The dereference relies on CheckHeaderLine rejecting that.
  if (number == 0) {
    found.push_back(*CheckHeaderLine({}));
    report();
  }
  if (errors.total() != 0) {
    Complain(Plural(errors.total(), "error", "errors") + errors.Shown() + "; " + output +
             " not written");
    return kExitListProblems;
  }
  // Also reached when the text is just a valid header, which makes a list with no records written
  // to it.
  replacement.Commit();
  return kExitOk;
}

}  // namespace

int RunImport(const std::vector<std::string>& args) {
  return RunInFrame(
      "import", kImportUsage, args, [](const std::vector<std::string>& command_args, CommandRun&) {
        std::string input(kStandardInput);
        std::string output;
        bool output_given = false;
        std::size_t positional = 0;
        // The word after -o is taken as it stands, even when it begins with a dash, and a repeated
        // -o overrides the earlier one. An empty name is refused and does not fall back to the
        // default list.
        for (std::size_t i = 0; i < command_args.size(); ++i) {
          if (command_args[i] == "-o") {
            if (i + 1 == command_args.size()) throw UsageProblem("-o needs a file name");
            output = command_args[++i];
            output_given = true;
            if (output.empty()) throw UsageProblem("-o needs a file name, not an empty one");
          } else if (IsOption(command_args[i])) {
            throw UsageProblem("unknown option " + command_args[i]);
          } else if (++positional > 1) {
            throw UsageProblem("one text file at most");
          } else {
            input = command_args[i];
          }
        }
        if (!output_given) output = DefaultListPath();
        const bool from_stdin = input == kStandardInput;
        const std::string source_name = from_stdin ? "standard input" : input;
        // Holds just a descriptor opened here, with -1 for none when standard input is used. It is
        // declared before lines, which reads through the same descriptor, and so outlives it.
        const Descriptor own_input(from_stdin ? -1 : OpenText(input));
        const int text_fd = from_stdin ? STDIN_FILENO : own_input.get();
        if (const auto refused = RefusedAsImportTextStream(text_fd)) return *refused;
        TextLines lines(text_fd, source_name);
        if (const auto what = lines.NotAUtf8Text()) {
          Complain(*what + "; " + output + " not written");
          return kExitListProblems;
        }
        // Made only after the text has passed the UTF-8 test, so text refused there ends the
        // command before any replacement is begun.
        ListReplacement replacement(output);
        // Standard output is never written by an import: a list that is
        // also standard output is replaced as any other.
        if (const auto& id = replacement.target_id()) {
          if (const auto refused = RefusedAsOwnStream(*id, 0, output, false)) return *refused;
        }
        // Has to be settled before ImportText, which writes the first record and may commit over
        // the target.
        if (const auto refused =
                RefusedAsImportTarget(text_fd, replacement.target_id(), source_name, output))
          return *refused;
        return ImportText(lines, source_name, output, replacement);
      });
}

}  // namespace bbslist
