// bbslist template: the text of a new list on standard output, the header
// line and one example board, to edit and import.
#pragma once

#include <string>
#include <vector>

namespace bbslist {

// The command's arguments after its name; returns the exit status.
int RunTemplate(const std::vector<std::string>& args);

}  // namespace bbslist
