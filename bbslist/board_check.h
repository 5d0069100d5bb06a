// The check of the board directory that holds a list: what the list
// compiler will make of its HEADER.TXT and FOOTER.TXT (board_text.h) and
// whether an ANSI.FLG is missing that the texts' escape sequences ask
// for. The files are found as the compiler finds them (board/).
//
// A missing header or footer is a finding when the other one is there,
// since the compiler stops without it; when neither is, the list is not
// taken to be in a board directory (a copy kept elsewhere) and nothing is
// said.
#pragma once

#include <string>
#include <vector>

namespace bbslist {

// One line for each finding, each saying what to do, for the board
// directory of the list at list_path.
std::vector<std::string> CheckBoardFiles(const std::string& list_path);

// The header and the footer that CheckBoardFiles reads for the list at
// list_path, as the compiler finds them (they need not exist).
std::vector<std::string> BoardTextPaths(const std::string& list_path);

}  // namespace bbslist
