// bbslist: the board list BBSLIST.DAT as text (export), the text back as
// a list (import), and a check of a list.
#include <string>
#include <vector>

#include "bbslist/cli.h"
#include "console/posix/standard_streams.h"

int main(int argc, char** argv) {
  // Before any file is opened, so that none of them becomes a standard
  // stream. Without the null device the run stops as for any file that
  // cannot be used.
  if (const auto failure = console::OpenClosedStandardStreams()) {
    console::ReportStandardStreamFailure("bbslist", *failure);
    return bbslist::kExitTrouble;
  }
  return bbslist::RunProgram(std::vector<std::string>(argv + 1, argv + argc));
}
