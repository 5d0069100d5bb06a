/*
 * Carries out the check command: one pass over the list's records, then the texts beside it, with
 * the findings written in that order. RunInFrame supplies the help and turns thrown problems into
 * an exit status, so the body holds only the work. Both parts clear the same flag, sound, which
 * picks the exit status at the end.
 */
#include "bbslist/check.h"

#include <unistd.h>

#include "bbslist/board_check.h"
#include "bbslist/cli.h"
#include "bbslist/list_files.h"
#include "bbslist/list_records.h"
#include "bbslist/own_stream.h"

namespace bbslist {

namespace {

constexpr std::string_view kCheckUsage =
    "Usage: bbslist check [FILE]\n"
    "Counts the records of the board list FILE (default BBSLIST.DAT) and\n"
    "reports every length byte larger than its field's room (by record,\n"
    "counted from 1, and field) and a partial record at the end. Then\n"
    "checks the HEADER.TXT and FOOTER.TXT beside the list as bbslistc will\n"
    "read them: line ends of LF alone, lines over 255 characters (cut),\n"
    "lines wider than 80 columns on the listing, escape sequences without an\n"
    "ANSI.FLG, one of the two missing. Exit status 0 only when all is sound.\n";

}  // namespace

int RunCheck(const std::vector<std::string>& args) {
  return RunInFrame(
      "check", kCheckUsage, args,
      [](const std::vector<std::string>& command_args, CommandRun& run) {
        const std::string path = ListArgument(command_args, run);
        ListFile list(path);
        // Both refusals have to come before the first Write, or the findings could go into the
        // very files being checked.
        if (const auto refused = RefusedAsOwnStream(list.id(), list.size(), path, true)) {
          return *refused;
        }
        if (const auto refused = RefusedAsBoardTextStream(path)) return *refused;
        BlockWriter out(STDOUT_FILENO, std::string(kStandardOutputName));
        // The division drops a partial record at the end from the count; ReadList reports it as a
        // finding.
        out.Write(path + ": " + Plural(list.size() / board::kRecordSize, "record", "records") +
                  "\n");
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
      });
}

}  // namespace bbslist
