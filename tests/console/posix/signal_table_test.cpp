// The lists of signals written out in prose (the terminals guide, the
// three man pages, the handlers' header) name the signals the table gives
// those roles, no more and no fewer, so that a row added or moved shows
// where the words must follow.
#include "console/posix/signal_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

namespace {

using console::SignalRow;

// A file's text with each run of white space made one space, so that a
// passage can be found across the line breaks of a man page.
std::string FlatText(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return std::regex_replace(text.str(), std::regex("\\s+"), " ");
}

// The names of the table's rows that member picks, without the "SIG"
// prefix when bare.
std::set<std::string> TableNames(const std::function<bool(const SignalRow&)>& member, bool bare) {
  std::set<std::string> names;
  for (const SignalRow& row : console::kSignalTable) {
    if (member(row)) names.insert(std::string(bare ? row.name.substr(3) : row.name));
  }
  return names;
}

struct Passage {
  const char* file;   // under the source tree
  const char* begin;  // the words just before the passage
  const char* end;    // the words it ends before
  bool bare;          // the names written without "SIG"
  bool real_time;     // "the real-time signals" among them
  std::function<bool(const SignalRow&)> member;
};

bool Ending(const SignalRow& row) { return console::IsEndingRole(row.role); }
bool Crash(const SignalRow& row) { return row.role == console::SignalRole::kCrash; }
bool Handled(const SignalRow& row) { return console::IsHandledRole(row.role); }
// bbslist's removal set but the crash signals, which its page lists apart.
bool RemovedButCrash(const SignalRow& row) {
  return console::EndsByDefault(row.default_action) && !Crash(row);
}

TEST(SignalTable, TheProseListsNameTheTablesSignals) {
  const Passage passages[] = {
      {"docs/terminals.md", "Every other catchable signal whose default action ends a process",
       "first put the terminal back", false, true, Ending},
      {"docs/man/quickkeys.1", "Every other signal that can be caught and whose default action",
       "first restore the terminal", false, true, Ending},
      {"docs/man/bbslistc.1", "any other signal that can be caught and whose default action",
       "Its handler puts", false, true, Ending},
      {"docs/man/bbslist.1", "A signal that ends the program and can be caught (",
       ") removes the hidden file", true, true, RemovedButCrash},
      {"docs/man/bbslist.1", "The crash signals (", ") do so when", true, false, Crash},
      {"console/posix/signals.h",
       "The program's handlers, one instance per program:", "No SA_RESTART", false, false, Handled},
  };
  const std::regex prefixed("SIG[A-Z0-9]+");
  const std::regex bare("\\b[A-Z][A-Z0-9]+\\b");
  for (const Passage& passage : passages) {
    SCOPED_TRACE(std::string(passage.file) + ": " + passage.begin);
    const std::string text = FlatText(std::string(SOURCE_DIR) + "/" + passage.file);
    const std::size_t found = text.find(passage.begin);
    ASSERT_NE(found, std::string::npos) << "the passage is not found";
    const std::size_t begin = found + std::string_view(passage.begin).size();
    const std::size_t end = text.find(passage.end, begin);
    ASSERT_NE(end, std::string::npos) << "the passage's end is not found";
    const std::string words = text.substr(begin, end - begin);
    std::set<std::string> named;
    const std::regex& name = passage.bare ? bare : prefixed;
    for (auto it = std::sregex_iterator(words.begin(), words.end(), name);
         it != std::sregex_iterator(); ++it) {
      named.insert(it->str());
    }
    EXPECT_EQ(named, TableNames(passage.member, passage.bare)) << words;
    EXPECT_EQ(words.find("the real-time signals") != std::string::npos, passage.real_time) << words;
  }
}

}  // namespace
