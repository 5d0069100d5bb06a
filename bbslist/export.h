// bbslist export: the list as text on standard output, written as far as
// it can be when the list is damaged, its damage reported.
#pragma once

#include <string>
#include <vector>

namespace bbslist {

// The command's arguments after its name; returns the exit status.
int RunExport(const std::vector<std::string>& args);

}  // namespace bbslist
