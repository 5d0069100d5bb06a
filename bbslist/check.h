// bbslist check: the list's records counted and its damage found, then
// the board's HEADER.TXT and FOOTER.TXT checked as the list compiler will
// read them; the findings on standard output.
#pragma once

#include <string>
#include <vector>

namespace bbslist {

// The command's arguments after its name; returns the exit status.
int RunCheck(const std::vector<std::string>& args);

}  // namespace bbslist
