// The key read through a real pseudo-terminal: key_probe runs on a pty of
// its own (PosixTerminal in raw-key mode, Console, Keyboard) and writes the
// codes it reads; the tests type at it and read its screen.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "tests/support/pty_process.h"
#include "tests/support/scratch_dir.h"

namespace {

using namespace std::chrono_literals;
using test_support::ProcessOptions;
using test_support::PtyProcess;
using test_support::Redirect;
using test_support::TempFile;

// Names of the temporary files these tests make begin with this.
constexpr std::string_view kTempFilePrefix = "key_read_test_";

ProcessOptions Probe(int delay_ms, int count, const std::string& report = {}) {
  std::vector<std::string> argv = {KEY_PROBE_PATH, std::to_string(delay_ms), std::to_string(count)};
  if (!report.empty()) argv.push_back(report);
  return ProcessOptions(argv).Env("TERM=xterm-256color").Env("LANG=C.UTF-8").Env("LC_ALL=C.UTF-8");
}

// Line index (0: the first) of the probe's report.
std::string ReportLine(const TempFile& report, int index) {
  const std::string text = report.Read();
  std::size_t from = 0;
  for (int i = 0; i < index && from != std::string::npos; ++i) {
    from = text.find('\n', from);
    if (from != std::string::npos) ++from;
  }
  if (from == std::string::npos) return {};
  return text.substr(from, text.find('\n', from) - from);
}

// The probe's waits, doubled for each new trial: what a test sends "during
// the wait" may come after it on a loaded machine; the probe's report
// tells, and the trial is then repeated with a longer wait.
constexpr int kFirstWaitMs = 700;
constexpr int kLastWaitMs = 11200;

bool ScreenHas(PtyProcess& p, const std::string& text, std::chrono::milliseconds timeout = 5s) {
  return p.WaitFor([&](const test_support::VtermScreen& s,
                       const std::string&) { return s.Text().find(text) != std::string::npos; },
                   timeout);
}

// Bytes typed at the terminal and the codes the program reads, one read
// each (an extended key is two: 0, then the scan code, without a wait).
TEST(KeyRead, TypedKeysAsCodes) {
  struct Case {
    const char* name;
    std::string typed;
    std::string codes;
  };
  const Case cases[] = {
      {"letters and Enter", "aZ\r", "97 90 13"},
      {"extended key as two reads", "\x1b[3~", "0 83"},
      {"function key and Alt+letter", "\x1bOP\x1b[1;2Q\x1bx", "0 59 0 85 0 45"},
      {"Ctrl+C and Ctrl+Z are characters", "\x03\x1a", "3 26"},
      {"flow control, literal-next and discard keys are characters", "\x11\x13\x16\x0f\x19",
       "17 19 22 15 25"},
      {"Backspace", "\x7f", "8"},
      {"lone Escape after its timeout", "\x1b", "27"},
      {"UTF-8 characters as code page 437", "\xc3\xa9\xe2\x95\x90", "130 205"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int count = static_cast<int>(std::count(c.codes.begin(), c.codes.end(), ' ')) + 1;
    PtyProcess p(Probe(0, count));
    ASSERT_TRUE(ScreenHas(p, "ready"));
    p.Send(c.typed);
    EXPECT_TRUE(ScreenHas(p, c.codes + " done")) << p.screen().Text();
    EXPECT_EQ(p.Wait(), 0);
  }
}

// Keys beyond ASCII arrive in the terminal's character set, as the locale
// (or a locale name that is not installed) and TERM give it.
TEST(KeyRead, KeysInTheTerminalsCharacterSet) {
  struct Case {
    const char* name;
    std::vector<std::string> env;
    std::string typed;
    std::string codes;
  };
  const Case cases[] = {
      {"C locale: a byte above 127 is no key", {"LC_ALL=C"}, "a\xe9\x62", "97 98"},
      {"Latin-1 named, not installed", {"LANG=xx_XX.ISO-8859-1"}, "\xe9\xc5\xb0", "130 143 248"},
      {"UTF-8 named, not installed", {"LANG=xx_XX.UTF-8"}, "\xc3\xa9\xe2\x95\x90", "130 205"},
      {"a BBS terminal sends code page 437",
       {"LC_ALL=C.UTF-8", "TERM=syncterm"},
       "\x82\xcd",
       "130 205"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProcessOptions options({KEY_PROBE_PATH, "0", "2"});
    options.Unset("LC_ALL").Unset("LC_CTYPE").Unset("LANG");
    bool term_given = false;
    for (const std::string& e : c.env) {
      options.Env(e);
      term_given = term_given || e.starts_with("TERM=");
    }
    if (!term_given) options.Env("TERM=xterm-256color");
    options.argv[2] = std::to_string(std::count(c.codes.begin(), c.codes.end(), ' ') + 1);
    PtyProcess p(options);
    ASSERT_TRUE(ScreenHas(p, "ready")) << p.output();
    p.Send(c.typed);
    EXPECT_TRUE(ScreenHas(p, c.codes + " done")) << p.screen().Text();
    EXPECT_EQ(p.Wait(), 0);
  }
}

// Keys typed while the program waits stand in the queue in the order typed.
TEST(KeyRead, TypeAheadDuringAWaitInOrder) {
  const std::string typed[] = {"ab", "\x1b[A", "c\x1bOP", "\x1b[6~\r"};
  std::size_t bytes = 0;
  for (const std::string& t : typed) bytes += t.size();
  const std::string all_within_the_wait = "wait: queued=" + std::to_string(bytes) + " break=0";
  bool within = false;
  for (int ms = kFirstWaitMs; !within && ms <= kLastWaitMs; ms *= 2) {
    SCOPED_TRACE(ms);
    const TempFile report(kTempFilePrefix);
    PtyProcess p(Probe(ms, 9, report.path()));
    ASSERT_TRUE(ScreenHas(p, "ready"));
    for (const std::string& t : typed) p.Send(t);
    EXPECT_TRUE(ScreenHas(p, "97 98 0 72 99 0 59 0 81 done"));
    EXPECT_EQ(p.Wait(), 0);
    within = ReportLine(report, 1) == all_within_the_wait;
  }
  EXPECT_TRUE(within) << "the keys never all came within the wait";
}

// The break key (Ctrl+\ gives SIGQUIT) at a key read: "^C" and a line
// break at the cursor, exit code 255, the terminal's modes put back.
TEST(KeyRead, BreakKeyAtAKeyRead) {
  const TempFile report(kTempFilePrefix);
  PtyProcess p(Probe(0, 0, report.path()));
  ASSERT_TRUE(ScreenHas(p, "ready"));
  p.Send("a");
  ASSERT_TRUE(ScreenHas(p, "97"));
  p.Send("\x1c");
  EXPECT_EQ(p.Wait(), 255);
  EXPECT_EQ(p.screen().RowText(2), "97 ^C");
  EXPECT_EQ(p.screen().CursorRow(), 3);
  EXPECT_EQ(p.screen().CursorColumn(), 1);
  EXPECT_NE(p.output().find("^C\r\n"), std::string::npos);
  const termios modes = p.SlaveModes();
  EXPECT_TRUE(modes.c_lflag & ECHO);
  EXPECT_TRUE(modes.c_lflag & ICANON);
  EXPECT_EQ(ReportLine(report, 0), "exit=255 left=0");
}

// A break (SIGINT) that comes while the program waits is acted on by the
// next key read, before any key: the keys typed ahead are discarded.
TEST(KeyRead, BreakDuringAWaitDiscardsTypeAhead) {
  const std::string typed = "abc\x1b[A";
  bool within = false;
  for (int ms = kFirstWaitMs; !within && ms <= kLastWaitMs; ms *= 2) {
    SCOPED_TRACE(ms);
    const TempFile report(kTempFilePrefix);
    PtyProcess p(Probe(ms, 0, report.path()));
    ASSERT_TRUE(ScreenHas(p, "ready"));
    p.Send(typed);
    p.Signal(SIGINT);
    EXPECT_EQ(p.Wait(), 255);
    within = ReportLine(report, 1) == "wait: queued=" + std::to_string(typed.size()) + " break=1";
    if (!within) continue;  // the break came after the wait: nothing shown
    EXPECT_EQ(p.screen().RowText(2), "^C");
    EXPECT_EQ(p.screen().Text().find("97"), std::string::npos);
    EXPECT_EQ(ReportLine(report, 0), "exit=255 left=0");
    const termios modes = p.SlaveModes();
    EXPECT_TRUE(modes.c_lflag & ECHO);
  }
  EXPECT_TRUE(within) << "the break never came within the wait";
}

// A termination request at a key read ends the program with 255 and
// writes nothing.
TEST(KeyRead, TerminationAtAKeyReadWritesNothing) {
  PtyProcess p(Probe(0, 0));
  ASSERT_TRUE(ScreenHas(p, "ready"));
  p.Signal(SIGTERM);
  EXPECT_EQ(p.Wait(), 255);
  EXPECT_EQ(p.screen().Text().find("^C"), std::string::npos) << p.screen().Text();
}

// A resize while the read waits neither ends nor disturbs it.
TEST(KeyRead, ResizeDuringAKeyRead) {
  PtyProcess p(Probe(0, 1));
  ASSERT_TRUE(ScreenHas(p, "ready"));
  p.Resize(100, 30);
  p.Pump(100ms);
  p.Send("x");
  EXPECT_TRUE(ScreenHas(p, "120 done")) << p.screen().Text();
  EXPECT_EQ(p.Wait(), 0);
}

// Without a terminal the keys are standard input's bytes; the end of the
// input ends the program with 255 and writes nothing more.
TEST(KeyRead, WithoutTerminalInputEndEndsTheProgram) {
  struct Case {
    const char* name;
    std::string input;
    std::string codes;
  };
  const Case cases[] = {
      {"keys, then the end", "ab\x1b[A", "97 98 0 72 "},
      {"Escape as the last byte", "q\x1b", "113 27 "},
      {"no input at all", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TempFile input(kTempFilePrefix);
    input.Write(c.input);
    const auto result =
        test_support::RunWithoutTerminal(Probe(0, 0).In(Redirect::File(input.path())));
    EXPECT_EQ(result.exit_code, 255);
    const std::size_t ready = result.out.find("ready");
    ASSERT_NE(ready, std::string::npos) << result.out;
    // "ready", its line break, then the codes and nothing else.
    const std::string after = result.out.substr(ready + 5);
    const std::size_t codes = after.find_first_not_of("\r\n");
    EXPECT_EQ(codes == std::string::npos ? std::string() : after.substr(codes), c.codes);
  }
}

}  // namespace
