/*
 * Streams a list to standard output as text in one pass, so no more than the current record's line
 * is built at a time. ReadList drives the work through two callbacks: one turns a record into a
 * line and hands it to the writer, the other collects what is wrong with the list. Damage
 * therefore does not stop the text; it only decides the closing messages and the exit status.
 */
#include "bbslist/export.h"

#include <unistd.h>

#include "bbslist/cli.h"
#include "bbslist/list_files.h"
#include "bbslist/list_records.h"
#include "bbslist/list_text.h"
#include "bbslist/own_stream.h"

namespace bbslist {

namespace {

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

}  // namespace

int RunExport(const std::vector<std::string>& args) {
  return RunInFrame(
      "export", kExportUsage, args,
      [](const std::vector<std::string>& command_args, CommandRun& run) {
        const std::string path = ListArgument(command_args, run);
        ListFile list(path);
        // Asked before the header goes out: writing to a list that is also standard output would
        // change the file being read. A refusal carries the exit status to return.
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
              // AppendRecordLine adds to what text already holds, so without this the second
              // record's write would repeat the first.
              text.clear();
              AppendRecordLine(record, text);
              out.Write(text);
            },
            [&](const std::string& finding) { findings.Add(finding); });
        // The last buffered lines go out before any complaint about them, and before the exit
        // status is settled.
        out.Flush();
        // Tests the total, not the shown lines, so damage gives status 1 even when Shown() is
        // empty.
        if (findings.total() != 0) {
          if (!findings.Shown().empty()) {
            Complain(path + ": " + Plural(findings.total(), "finding", "findings") +
                     findings.Shown() + " (bbslist check lists them all)");
          }
          Complain(path + ": damaged; the text holds what the list compiler would show");
          return kExitListProblems;
        }
        return kExitOk;
      });
}

}  // namespace bbslist
