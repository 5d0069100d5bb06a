// bbslist: the board list BBSLIST.DAT as text (export), the text back as
// a list (import), and a check of a list.
#include <string>
#include <vector>

#include "bbslist/commands.h"

int main(int argc, char** argv) {
  return bbslist::RunProgram(std::vector<std::string>(argv + 1, argv + argc));
}
