// The commands of bbslist (export, import, check, template) and their help
// texts. Each takes its arguments after the command name and returns the
// exit status; messages go to standard error, named "bbslist: ...".
#pragma once

#include <string>
#include <vector>

namespace bbslist {

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitListProblems = 1;  // the list or its text is not sound
inline constexpr int kExitTrouble = 2;       // bad usage, a file that cannot be used

int RunExport(const std::vector<std::string>& args);
int RunImport(const std::vector<std::string>& args);
int RunCheck(const std::vector<std::string>& args);
int RunTemplate(const std::vector<std::string>& args);

// The command named by args[0].
int RunCommand(const std::vector<std::string>& args);
// The whole program: the command, and running out of memory anywhere as
// trouble (the list as it was).
int RunProgram(const std::vector<std::string>& args);

}  // namespace bbslist
