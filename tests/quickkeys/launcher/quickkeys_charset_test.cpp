// quickkeys in a pseudo-terminal under different character sets and
// terminals: in the C locale every cell is one ASCII column and the menu
// keeps its layout; a UTF-8 locale name that is not installed still gives
// UTF-8; a dumb terminal (or none named) gets a plain-text line-mode menu
// without a single escape sequence.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "tests/support/launcher_test_support.h"
#include "tests/support/pty_process.h"
#include "tests/support/vterm_screen.h"

namespace {

using namespace std::chrono_literals;
using launcher_test::ReadStandInRecords;
using launcher_test::StandInDirectory;
using test_support::ProcessOptions;
using test_support::PtyProcess;
using test_support::VtermScreen;

constexpr auto kFadeWait = 15s;
constexpr const char* kPrompt = "     Any key!! [U] :";
// A locale name that no system has installed.
constexpr const char* kMissingUtf8Locale = "xx_XX.UTF-8";
const std::string kVersionRowUtf8 = std::string(32, ' ') + "VERSION .01 B\u03B5\u253C\u00C5";

const test_support::Rgb kBlue = test_support::kVgaColoursAnsiOrder[4];

// The menu drawn and faded in completely.
bool MenuShown(const VtermScreen& s) {
  return s.RowText(13) == kPrompt && s.Cell(6, 13).foreground == kBlue;
}
bool ExitScreenShown(const VtermScreen& s) {
  return s.RowText(7).find("Comments and suggestions") != std::string::npos && s.cursor_visible();
}

// What the terminal shows in every cell: its text and background.
struct Picture {
  std::vector<std::string> text;
  std::vector<test_support::Rgb> background;
};

Picture Snapshot(const VtermScreen& s) {
  Picture p;
  for (int row = 1; row <= s.rows(); ++row) {
    for (int column = 1; column <= s.columns(); ++column) {
      const test_support::CellView cell = s.Cell(column, row);
      p.text.push_back(cell.text == " " ? "" : cell.text);
      p.background.push_back(cell.background);
    }
  }
  return p;
}

bool IsAscii(const std::string& text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// Cell by cell: where the UTF-8 picture has a character, the other has
// one in the same column (the same one where it is ASCII), and the same
// background; nothing elsewhere. So every row keeps its width.
void ExpectSameLayout(const Picture& utf8, const Picture& other, const VtermScreen& screen) {
  int faults = 0;
  for (std::size_t i = 0; i < utf8.text.size() && faults < 5; ++i) {
    const std::string& want = utf8.text[i];
    const std::string& got = other.text[i];
    const bool same_shape = want.empty() == got.empty() && IsAscii(got) && got.size() <= 1;
    const bool same_char = !IsAscii(want) || want == got;
    if (!same_shape || !same_char || utf8.background[i] != other.background[i]) {
      ++faults;
      ADD_FAILURE() << "column " << i % 80 + 1 << " row " << i / 80 + 1 << ": UTF-8 shows '" << want
                    << "', this locale '" << got << "'\n"
                    << screen.Text();
    }
  }
}

class QuickkeysCharsetTest : public ::testing::Test {
 protected:
  // quickkeys with the stand-in interpreter and no locale variable set
  // but those given.
  ProcessOptions Options(const std::vector<std::string>& env) const {
    ProcessOptions options({QUICKKEYS});
    options.Unset("LC_ALL").Unset("LC_CTYPE").Unset("LANG").Unset("TERM").Unset("COLORTERM");
    options.Env("COMSPEC=" + dir_.Interpreter()).Env("STAND_IN_RECORD=" + dir_.Record());
    for (const std::string& e : env) options.Env(e);
    return options;
  }
  std::size_t RecordCount() const { return ReadStandInRecords(dir_.Record()).size(); }

  // Runs quickkeys to its menu and, after q, to its exit screen; the two
  // pictures and the raw output.
  struct Run {
    Picture menu;
    Picture exit_screen;
    std::string output;
  };
  static Run RunToTheEnd(const ProcessOptions& options) {
    Run run;
    PtyProcess process(options);
    EXPECT_TRUE(process.WaitFor(
        [](const VtermScreen& s, const std::string&) { return MenuShown(s); }, kFadeWait))
        << "running " << process.Running() << "\n"
        << process.screen().Text();
    run.menu = Snapshot(process.screen());
    process.Send("q");
    EXPECT_TRUE(process.WaitFor(
        [](const VtermScreen& s, const std::string&) { return ExitScreenShown(s); }, kFadeWait))
        << process.screen().Text();
    EXPECT_EQ(process.Wait(kFadeWait), 0) << process.screen().Text();
    run.exit_screen = Snapshot(process.screen());
    run.output = process.output();
    return run;
  }

  StandInDirectory dir_;
};

TEST_F(QuickkeysCharsetTest, TheCLocaleKeepsEveryRowsWidth) {
  const std::vector<std::string> terminal = {"TERM=xterm-256color", "COLORTERM=truecolor"};
  std::vector<std::string> utf8_env = terminal;
  utf8_env.push_back("LC_ALL=C.UTF-8");
  const Run utf8 = RunToTheEnd(Options(utf8_env));
  ASSERT_FALSE(HasFailure());

  struct Case {
    const char* name;
    std::vector<std::string> locale;
  } cases[] = {
      {"LC_ALL=C", {"LC_ALL=C", "LANG=C.UTF-8"}},
      {"LANG=C", {"LANG=C"}},
      {"LC_CTYPE=POSIX", {"LC_CTYPE=POSIX"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> env = terminal;
    env.insert(env.end(), c.locale.begin(), c.locale.end());
    PtyProcess process(Options(env));
    ASSERT_TRUE(process.WaitFor(
        [](const VtermScreen& s, const std::string&) { return MenuShown(s); }, kFadeWait))
        << "running " << process.Running() << "\n"
        << process.screen().Text();
    ExpectSameLayout(utf8.menu, Snapshot(process.screen()), process.screen());
    EXPECT_EQ(process.screen().RowText(4), std::string(32, ' ') + "VERSION .01 Be+A");
    process.Send("q");
    ASSERT_TRUE(process.WaitFor(
        [](const VtermScreen& s, const std::string&) { return ExitScreenShown(s); }, kFadeWait))
        << process.screen().Text();
    ASSERT_EQ(process.Wait(kFadeWait), 0) << process.screen().Text();
    ExpectSameLayout(utf8.exit_screen, Snapshot(process.screen()), process.screen());
    EXPECT_TRUE(IsAscii(process.output())) << "a byte above 127 was sent";
  }
}

TEST_F(QuickkeysCharsetTest, AUtf8LocaleNameThatIsNotInstalledGivesUtf8) {
  ASSERT_EQ(std::setlocale(LC_CTYPE, kMissingUtf8Locale), nullptr)
      << kMissingUtf8Locale << " is installed here; the test needs a name that is not";
  ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
  const std::string name = kMissingUtf8Locale;
  for (const std::string variable : {"LANG=", "LC_CTYPE=", "LC_ALL="}) {
    SCOPED_TRACE(variable + name);
    const Run run =
        RunToTheEnd(Options({"TERM=xterm-256color", "COLORTERM=truecolor", variable + name}));
    if (HasFailure()) return;
    std::string row4;
    for (std::size_t i = std::size_t{3} * 80; i < std::size_t{4} * 80; ++i)
      row4 += run.menu.text[i].empty() ? " " : run.menu.text[i];
    EXPECT_EQ(row4.substr(0, kVersionRowUtf8.size()), kVersionRowUtf8);
    EXPECT_NE(run.output.find("B\u03B5\u253C\u00C5"), std::string::npos) << "glyphs not in UTF-8";
  }
}

// A PC/BBS terminal gets code page 437 bytes as they stand: those without
// C1 controls even 0x80-0x9F (the version bar's Å, the credits' Ö and ƒ),
// the generic ansi their ASCII look-alikes there, as the C locale does.
TEST_F(QuickkeysCharsetTest, PcTerminalsGetTheHighBytesTheyShowAsGlyphs) {
  struct Case {
    const char* term;
    const char* version;  // the version bar's B ε ┼ Å, one colour
    bool c1_raw;          // the bytes 0x80-0x9F go out as they stand
  } cases[] = {
      {"syncterm", "B\xEE\xC5\x8F", true},
      {"ansi-bbs", "B\xEE\xC5\x8F", true},
      {"pcansi", "B\xEE\xC5\x8F", true},
      {"ansi.sys", "B\xEE\xC5\x8F", true},
      {"ansi",
       "B\xEE\xC5"
       "A",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    const Run run = RunToTheEnd(
        Options({std::string("TERM=") + c.term, "COLORTERM=truecolor", "LC_ALL=C.UTF-8"}));
    if (HasFailure()) return;
    EXPECT_NE(run.output.find(c.version), std::string::npos) << "not the version bar's bytes";
    // The credits' Ö and ƒ (0x99 and 0x9F) raw, or no C1 byte at all.
    std::string c1_bytes;
    for (char b : run.output) {
      const auto byte = static_cast<unsigned char>(b);
      if (byte >= 0x80 && byte <= 0x9F && c1_bytes.find(b) == std::string::npos) c1_bytes += b;
    }
    EXPECT_EQ(c1_bytes, c.c1_raw ? "\x8F\x99\x9F" : "");
  }
}

// TERM=dumb, or no TERM: the menu as plain lines, keys from the line
// the user types, a tool started and the menu again, Enter alone choosing
// the default, the exit screen; never an escape sequence.
TEST_F(QuickkeysCharsetTest, ADumbTerminalGetsALineModeMenuWithoutEscapes) {
  struct Case {
    const char* name;
    std::vector<std::string> env;
  } cases[] = {
      {"TERM=dumb", {"TERM=dumb", "LC_ALL=C.UTF-8"}},
      {"TERM empty", {"TERM=", "LC_ALL=C.UTF-8"}},
      {"no TERM", {"LC_ALL=C"}},
  };
  const std::string user_editor_row = std::string(31, ' ') + "(U)ser Editor";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t starts_before = RecordCount();
    PtyProcess process(Options(c.env));
    const auto prompts = [&](std::size_t n) {
      return process.WaitForOutputTimes("Any key!! [U] :", n, kFadeWait);
    };
    ASSERT_TRUE(prompts(1)) << "running " << process.Running() << "\n" << process.output();
    // Lines, not a staircase: the tty ends each line.
    const std::string shown = process.screen().Text();
    EXPECT_NE(shown.find("\n" + user_editor_row + "\n"), std::string::npos) << shown;
    // The key is read once its line is ended.
    process.Send("u\r");
    ASSERT_TRUE(process.WaitFor(
        [&](const VtermScreen&, const std::string&) { return RecordCount() == starts_before + 1; },
        kFadeWait))
        << process.output();
    EXPECT_EQ(ReadStandInRecords(dir_.Record()).back().at("argv[2]"), "corvance user local");
    ASSERT_TRUE(prompts(2)) << process.output();
    // Enter alone (LF through the tty's ICRNL) is an empty line: the
    // default, U.
    process.Send("\r");
    ASSERT_TRUE(process.WaitFor(
        [&](const VtermScreen&, const std::string&) { return RecordCount() == starts_before + 2; },
        kFadeWait))
        << process.output();
    EXPECT_EQ(ReadStandInRecords(dir_.Record()).back().at("argv[2]"), "corvance user local");
    ASSERT_TRUE(prompts(3)) << process.output();
    process.Send("q\r");
    EXPECT_EQ(process.Wait(kFadeWait), 0) << process.output();
    EXPECT_NE(process.output().find("Coded by"), std::string::npos) << process.output();
    EXPECT_EQ(process.output().find('\x1b'), std::string::npos) << process.output();
  }
}

}  // namespace
