#include "bbslist/template.h"

#include <sys/stat.h>

#include "bbslist/cli.h"
#include "bbslist/list_files.h"
#include "bbslist/list_text.h"
#include "bbslist/own_stream.h"

namespace bbslist {

namespace {

constexpr std::string_view kTemplateUsage =
    "Usage: bbslist template\n"
    "Writes the text of a new list to standard output: the header line and\n"
    "one example board, to change, with a line for each board, and read in\n"
    "with 'bbslist import'.\n";

// The example board of a new list's text, as export writes it.
constexpr std::string_view kTemplateBoard =
    "The Example Board\tyes\t'+1 555 0100\t2400-33600 baud, one node; one line per board"
    "\tsysop\n";

}  // namespace

int RunTemplate(const std::vector<std::string>& args) {
  return RunInFrame(
      "template", kTemplateUsage, args,
      [](const std::vector<std::string>& command_args, CommandRun&) {
        if (!command_args.empty()) throw UsageProblem("template takes no arguments");
        // The board's list is no place for its text: "bbslist template >>
        // BBSLIST.DAT" would damage it, and '>' has emptied it.
        const std::string list = DefaultListPath();
        // One look at the list gives both which file it is and its size.
        struct stat st {};
        if (::stat(list.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
          if (const auto refused = RefusedAsOwnStream(
                  FileId{st.st_dev, st.st_ino}, static_cast<std::uint64_t>(st.st_size), list, true))
            return *refused;
        }
        // Written as a help text is: a write that fails is trouble.
        return PrintHelp(HeaderLine() + "\n" + std::string(kTemplateBoard));
      });
}

}  // namespace bbslist
