// Runs of the built bbslist for the tests: in a board directory, from a
// file or a shell command line, and what a failure message shows of them.
#pragma once

#include <string>
#include <vector>

#include "tests/support/board_dir.h"

namespace bbslist_test {

inline const std::string kHeader = "BoardName\tPlusO\tNumber\tInfo\tAddedBy\n";

// The built bbslist with args, in dir; standard input from the file of
// dir named stdin_file (none: /dev/null).
test_support::RunResult RunTool(const bbslistc_test::BoardDir& dir,
                                const std::vector<std::string>& args,
                                const std::string& stdin_file = {}, bool unprivileged = false);

// Runs a shell command line in the directory, with the program's path
// in $BBSLIST.
test_support::RunResult RunShell(const bbslistc_test::BoardDir& dir, const std::string& command);

std::string Describe(const test_support::RunResult& r);

// Ten boards, 2430 bytes of list.
std::string TenBoardsText();

}  // namespace bbslist_test
