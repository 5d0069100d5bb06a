/*
 * Runs the built bbslist as a child process without a terminal and hands back its exit code and
 * output. One way passes the arguments directly, with no shell in between; the other gives /bin/sh
 * a whole command line. Both start in the test's board directory, so relative names in the
 * arguments resolve there.
 */
#include "tests/bbslist/tool_run.h"

namespace bbslist_test {

using test_support::ProcessOptions;
using test_support::Redirect;
using test_support::RunResult;

RunResult RunTool(const bbslistc_test::BoardDir& dir, const std::vector<std::string>& args,
                  const std::string& stdin_file, bool unprivileged) {
  std::vector<std::string> argv = {BBSLIST_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  ProcessOptions options(argv);
  options.Directory(dir.path());
  if (!stdin_file.empty()) options.In(Redirect::File(dir.PathOf(stdin_file)));
  // Dropping privileges applies only under root; an ordinary user's child keeps the user it has.
  if (unprivileged && bbslistc_test::RunningAsRoot()) options.Unprivileged();
  return test_support::RunWithoutTerminal(options);
}

RunResult RunShell(const bbslistc_test::BoardDir& dir, const std::string& command) {
  ProcessOptions options({"/bin/sh", "-c", command});
  // The path travels in the environment, so the command can quote it as "$BBSLIST" whatever
  // characters it holds.
  options.Directory(dir.path()).Env(std::string("BBSLIST=") + BBSLIST_PATH);
  return test_support::RunWithoutTerminal(options);
}

std::string Describe(const RunResult& r) {
  return "exit " + std::to_string(r.exit_code) + "\nstdout:\n" + r.out + "\nstderr:\n" + r.err;
}

std::string TenBoardsText() {
  std::string text = kHeader;
  for (int i = 0; i < 10; ++i)
    text += "Board " + std::to_string(i) + "\tyes\t+1 555 01\tinfo\tsysop\n";
  return text;
}

}  // namespace bbslist_test
