// bbslist import: the text read back into a list, every line and field
// checked first; the list is replaced (list_replacement.h) only when the
// whole text is sound.
#pragma once

#include <string>
#include <vector>

namespace bbslist {

// The command's arguments after its name; returns the exit status.
int RunImport(const std::vector<std::string>& args);

}  // namespace bbslist
