// quickkeys end to end: the built program in a pseudo-terminal of 80 x 25,
// its screen read through libvterm, the stand-in interpreter named in
// COMSPEC. Every fade takes about 1.3 s, so the waits are generous.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "console/input/key_decoder.h"
#include "tests/support/golden_screen.h"
#include "tests/support/launcher_test_support.h"
#include "tests/support/process_report.h"
#include "tests/support/pty_process.h"
#include "tests/support/vterm_screen.h"

namespace {

using namespace std::chrono_literals;
using launcher_test::ReadStandInRecords;
using launcher_test::StandInDirectory;
using test_support::Escaped;
using test_support::ProcessOptions;
using test_support::PtyProcess;
using test_support::Rgb;
using test_support::VtermScreen;

constexpr auto kFadeWait = 15s;

// The VGA colours as the fully faded-in screen shows them.
const Rgb kBlue = test_support::kVgaColoursAnsiOrder[4];
const Rgb kLightBlue = test_support::kVgaColoursAnsiOrder[12];

constexpr tcflag_t kCookedLocalModes = ICANON | ECHO | ISIG;

// The golden screens of tests/quickkeys/launcher/golden.
test_support::GoldenScreen Golden(const std::string& name) {
  return test_support::GoldenScreen::Load(std::string(LAUNCHER_GOLDEN_DIR) + "/" + name);
}

// The menu has been drawn and faded in completely: the prompt stands on
// row 13 in its final colours.
bool MenuShown(const VtermScreen& screen) {
  return screen.RowText(13) == "     Any key!! [U] :" && screen.Cell(6, 13).foreground == kBlue &&
         screen.Cell(17, 13).foreground == kLightBlue &&
         screen.RowText(6).find("(U)ser Editor") != std::string::npos;
}

// The program's output replayed on a terminal of its own from a given
// byte on, one piece at a time (each piece ending before an escape
// sequence), so that every state the terminal passed through can be looked
// at, however late and in whatever chunks the test read the output.
// On the Linux console the output is read as that console reads it.
class Replay {
 public:
  Replay(const std::string& output, std::size_t from, bool linux_console = false)
      : fed_(std::min(from, output.size())) {
    if (linux_console) console_feed_ = std::make_unique<test_support::LinuxConsoleFeed>(screen_);
    Feed(std::string_view(output).substr(0, fed_));
  }

  // Feeds the pieces of output not fed yet until done(screen) holds (the
  // state reached so far is looked at first); false when it never does.
  bool FeedUntil(const std::string& output, const std::function<bool(const VtermScreen&)>& done) {
    if (done(screen_)) return true;
    while (fed_ < output.size()) {
      std::size_t next = output.find('\x1b', fed_ + 1);
      if (next == std::string::npos) next = output.size();
      Feed(std::string_view(output).substr(fed_, next - fed_));
      fed_ = next;
      if (done(screen_)) return true;
    }
    return false;
  }

  const VtermScreen& screen() const { return screen_; }

 private:
  void Feed(std::string_view bytes) {
    if (console_feed_) {
      console_feed_->Feed(bytes);
    } else {
      screen_.Feed(bytes);
    }
  }

  VtermScreen screen_;
  std::unique_ptr<test_support::LinuxConsoleFeed> console_feed_;
  std::size_t fed_;
};

class QuickkeysTest : public ::testing::Test {
 protected:
  // quickkeys with the stand-in as its interpreter, unless comspec says
  // otherwise (empty: COMSPEC unset).
  ProcessOptions Options(const std::string& comspec) {
    ProcessOptions options({QUICKKEYS});
    options.Env("TERM=xterm-256color").Env("COLORTERM=truecolor").Env("LC_ALL=C.UTF-8");
    options.Env("STAND_IN_RECORD=" + Record());
    if (comspec.empty()) {
      options.Unset("COMSPEC");
    } else {
      options.Env("COMSPEC=" + comspec);
    }
    return options;
  }
  ProcessOptions Options() { return Options(Interpreter()); }

  // The stand-in under a short path, whatever the build directory's length.
  std::string Interpreter() const { return dir_.Interpreter(); }
  std::string Record() const { return dir_.Record(); }
  std::size_t RecordCount() const { return ReadStandInRecords(Record()).size(); }

  // Waits for a pass of the menu that begins after the first since bytes
  // of output: its text drawn while its colours are not yet full (a
  // fade-in under way), later the fade-in complete, and then the hidden
  // cursor put in its place (row 14, column 1) before the key read. The
  // fade is looked for in the output replayed, so that a test that reads a
  // whole fade at once on a loaded machine still sees it under way.
  static void ExpectMenuPass(PtyProcess& process, std::size_t since = 0) {
    Replay replay(process.output(), since, process.linux_console());
    bool fading = false;
    const auto pass_done = [&fading](const VtermScreen& s) {
      if (!fading) {
        fading = s.RowText(13) == "     Any key!! [U] :" && s.Cell(6, 13).foreground != kBlue;
        return false;
      }
      return MenuShown(s);
    };
    ASSERT_TRUE(
        process.WaitFor([&](const VtermScreen&,
                            const std::string& out) { return replay.FeedUntil(out, pass_done); },
                        kFadeWait))
        << (fading ? "the menu's fade-in did not complete" : "no fade-in of the menu");
    ASSERT_TRUE(process.WaitFor(
        [](const VtermScreen& s, const std::string&) {
          return s.CursorRow() == 14 && s.CursorColumn() == 1;
        },
        kFadeWait))
        << "cursor at " << process.screen().CursorColumn() << "," << process.screen().CursorRow();
  }

  // Presses a key, waits for the stand-in to have noted start number
  // count, and then for the next pass of the menu.
  void StartThroughKey(PtyProcess& process, std::string_view key, std::size_t count) {
    const std::size_t since = process.output().size();
    process.Send(key);
    ASSERT_TRUE(process.WaitFor(
        [&](const VtermScreen&, const std::string&) { return RecordCount() == count; }, kFadeWait))
        << "no start for key " << key;
    ExpectMenuPass(process, since);
  }

  // Waits until the stand-in has noted exactly one start, and in it key.
  bool AwaitFirstRecordEntry(PtyProcess& process, const std::string& key) const {
    return process.WaitFor(
        [&](const VtermScreen&, const std::string&) {
          const auto records = ReadStandInRecords(Record());
          return records.size() == 1 && records[0].count(key) == 1;
        },
        kFadeWait);
  }

  StandInDirectory dir_;
};

TEST_F(QuickkeysTest, TheMenuAfterTheFirstFadeInThenQuitShowsTheExitScreen) {
  ProcessOptions options = Options();
  // Arguments change nothing.
  options.argv.push_back("--help");
  options.argv.push_back("/C");
  PtyProcess process(options);
  ExpectMenuPass(process);
  const VtermScreen& screen = process.screen();

  EXPECT_TRUE(test_support::TerminalShows(screen, Golden("menu.txt")));
  EXPECT_FALSE(screen.cursor_visible());
  EXPECT_EQ(screen.CursorRow(), 14);
  EXPECT_EQ(screen.CursorColumn(), 1);

  const std::size_t before_quit = process.output().size();
  process.Send("q");
  EXPECT_EQ(process.Wait(kFadeWait), 0);
  // The credits appear while the palette is black and are then faded in:
  // the output replayed up to the first write that shows them.
  Replay replay(process.output(), before_quit);
  ASSERT_TRUE(replay.FeedUntil(process.output(), [](const VtermScreen& s) {
    return s.RowText(3).find("Coded by") != std::string::npos;
  }));
  const Rgb first_seen = replay.screen().Cell(18, 3).foreground;
  EXPECT_LT(first_seen.red + first_seen.green + first_seen.blue, 3 * 16)
      << test_support::ToString(first_seen);
  EXPECT_EQ(RecordCount(), 0u);
  EXPECT_TRUE(test_support::TerminalShows(screen, Golden("exit_screen.txt")));
  EXPECT_TRUE(screen.cursor_visible());
  EXPECT_EQ(screen.CursorRow(), 10);
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(process.SlaveModes().c_lflag & kCookedLocalModes, kCookedLocalModes);
}

TEST_F(QuickkeysTest, EachHotKeyStartsItsToolInTheStartModesAndTheMenuComesBack) {
  PtyProcess process(Options().Env("STAND_IN_SCRIBBLE=1"));
  ExpectMenuPass(process);
  const char* keys[] = {"u", "S", "m", "C", "\r"};
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(keys[i]);
    StartThroughKey(process, keys[i], i + 1);
    // What the tool wrote is gone: the menu was drawn anew.
    EXPECT_EQ(process.screen().Text().find("STAND-IN"), std::string::npos);
    EXPECT_EQ(process.screen().RowText(1), "");
    EXPECT_FALSE(process.screen().cursor_visible());
  }
  process.Send("q");
  ASSERT_EQ(process.Wait(kFadeWait), 0);

  const termios start_modes = process.SlaveModes();
  const auto records = ReadStandInRecords(Record());
  ASSERT_EQ(records.size(), 5u);
  const char* commands[] = {"corvance user local", "corvance string local", "corvance modem local",
                            "corvance config local", "corvance user local"};
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(commands[i]);
    EXPECT_EQ(records[i].at("argc"), "3");
    EXPECT_EQ(records[i].at("argv[0]"), Interpreter());
    EXPECT_EQ(records[i].at("argv[1]"), "/C");
    EXPECT_EQ(records[i].at("argv[2]"), commands[i]);
    EXPECT_EQ(records[i].at("tty"), "1");
    // The modes the program found at its start, which it has put back now.
    EXPECT_EQ(std::stoul(records[i].at("lflag"), nullptr, 16), start_modes.c_lflag);
    EXPECT_EQ(std::stoul(records[i].at("iflag"), nullptr, 16), start_modes.c_iflag);
    EXPECT_EQ(std::stoul(records[i].at("oflag"), nullptr, 16), start_modes.c_oflag);
    EXPECT_EQ(std::stoul(records[i].at("lflag"), nullptr, 16) & kCookedLocalModes,
              kCookedLocalModes);
    EXPECT_EQ(records[i].at("ignored"), "");
    EXPECT_EQ(records[i].at("blocked"), "0");
  }
}

// Keypad transmit mode, the exact bytes xterm-like terminals' smkx and rmkx
// send: on before the first key is read, off before a tool runs, on again
// after it, off as the program ends.
constexpr std::string_view kKeypadOn = "\x1b[?1h\x1b=";
constexpr std::string_view kKeypadOff = "\x1b[?1l\x1b>";
// Bracketed paste mode, switched with keypad transmit mode.
constexpr std::string_view kPasteOn = "\x1b[?2004h";
constexpr std::string_view kPasteOff = "\x1b[?2004l";

ProcessOptions WithTerm(ProcessOptions options, const std::string& term) {
  for (std::string& e : options.env) {
    if (e.starts_with("TERM=")) e = "TERM=" + term;
  }
  return options;
}

std::size_t Count(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos;
       at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

// st (TERM=st-256color) sends Delete and Ctrl+End as ESC [ 3 ~ and
// ESC [ 1 ; 5 F only with keypad transmit mode on, ESC [ P and ESC [ J
// without it; either way they choose S and U. The keypad's Enter in that
// mode (ESC O M) chooses U as Enter does.
TEST_F(QuickkeysTest, KeypadTransmitModeWhileTheMenuReadsKeysAndStsKeysChoose) {
  PtyProcess process(WithTerm(Options(), "st-256color"));
  ExpectMenuPass(process);
  EXPECT_EQ(Count(process.output(), kKeypadOn), 1u) << Escaped(process.output());
  EXPECT_EQ(Count(process.output(), kKeypadOff), 0u);
  struct Case {
    const char* name;
    const char* key;
    const char* command;
  };
  const Case cases[] = {
      {"Delete, mode on", "\x1b[3~", "corvance string local"},
      {"Ctrl+End, mode on", "\x1b[1;5F", "corvance user local"},
      {"Delete, mode off", "\x1b[P", "corvance string local"},
      {"Ctrl+End, mode off", "\x1b[J", "corvance user local"},
      {"the keypad's Enter", "\x1bOM", "corvance user local"},
  };
  std::size_t starts = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t since = process.output().size();
    StartThroughKey(process, c.key, ++starts);
    EXPECT_EQ(ReadStandInRecords(Record()).back().at("argv[2]"), c.command);
    // Off for the tool, on again for the menu.
    const std::string_view pass = std::string_view(process.output()).substr(since);
    const std::size_t off = pass.find(kKeypadOff);
    EXPECT_NE(off, std::string_view::npos) << Escaped(std::string(pass));
    EXPECT_NE(pass.find(kKeypadOn, off), std::string_view::npos) << Escaped(std::string(pass));
  }
  process.Send("q");
  ASSERT_EQ(process.Wait(kFadeWait), 0);
  EXPECT_TRUE(std::string_view(process.output())
                  .ends_with(std::string(kKeypadOff) + std::string(kPasteOff)))
      << Escaped(process.output());
}

// Without COLORTERM (as after ssh or sudo) the colour depth comes from the
// terminal's terminfo entry: kitty's declares true colour (Tc),
// xterm-direct's too (RGB), alacritty's 256 colours, xterm's 8 (drawn in
// the 16 ANSI colours).
TEST_F(QuickkeysTest, WithoutColortermTheTerminfoEntryGivesTheColourDepth) {
  constexpr std::string_view kTrueColour = "8;2;";  // in 38;2;r;g;b and 48;2;r;g;b
  constexpr std::string_view k256Colours = "8;5;";  // in 38;5;n and 48;5;n
  const struct {
    const char* term;
    bool true_colour;
    bool colours_256;
  } cases[] = {
      {"xterm-kitty", true, false},
      {"xterm-direct", true, false},
      {"alacritty", false, true},
      {"xterm", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    ProcessOptions options = WithTerm(Options(), c.term);
    std::erase_if(options.env, [](const std::string& e) { return e.starts_with("COLORTERM="); });
    options.Unset("COLORTERM");
    PtyProcess process(options);
    ASSERT_TRUE(process.WaitForOutput("Any key!!", kFadeWait));
    process.Send("q");
    ASSERT_EQ(process.Wait(kFadeWait), 0);
    const std::string& out = process.output();
    EXPECT_EQ(out.find(kTrueColour) != std::string::npos, c.true_colour) << Escaped(out);
    EXPECT_EQ(out.find(k256Colours) != std::string::npos, c.colours_256) << Escaped(out);
  }
}

// The Linux console and the PC/BBS terminals have no keypad transmit mode
// to switch (the Linux console's keypad would then send the same whatever
// Num Lock says); their keys are read as they always come. Bracketed paste
// mode is switched there too: a terminal without it ignores it, as it
// ignores the other DEC private modes the renderer sends.
TEST_F(QuickkeysTest, NoKeypadTransmitModeOnTheLinuxConsoleAndPcTerminals) {
  for (const char* term : {"linux", "syncterm", "ansi"}) {
    SCOPED_TRACE(term);
    ProcessOptions options = WithTerm(Options(), term);
    if (std::string_view(term) == "linux") options.LinuxConsole();
    PtyProcess process(options);
    ExpectMenuPass(process);
    process.Send("q");
    ASSERT_EQ(process.Wait(kFadeWait), 0);
    EXPECT_EQ(process.output().find("\x1b[?1h"), std::string::npos);
    EXPECT_EQ(process.output().find("\x1b="), std::string::npos);
    EXPECT_EQ(process.output().find(kKeypadOff), std::string::npos);
    EXPECT_EQ(Count(process.output(), kPasteOn), 1u);
    // The Linux console's palette reset follows, once the fade set entries.
    const std::string_view last =
        std::string_view(term) == "linux" ? "\x1b[?2004l\x1b]R" : kPasteOff;
    EXPECT_TRUE(std::string_view(process.output()).ends_with(last)) << Escaped(process.output());
  }
}

// Keys typed at the menu as terminals and links deliver them, each case on
// a fresh menu: bytes with pauses between them, and the tool the first
// start must be. A case that must start nothing ends with u, which starts
// the user editor: the first start is then that one.
TEST_F(QuickkeysTest, KeysAsTerminalsDeliverThem) {
  struct Piece {
    std::string bytes;
    std::chrono::milliseconds pause_after = 0ms;
  };
  struct Case {
    const char* name;
    std::vector<std::string> env;
    std::vector<Piece> typed;
    const char* first_start;
  };
  // Longer than the escape time, as a slow link splits a key.
  constexpr auto kSplit = 200ms;
  constexpr const char* kUser = "corvance user local";
  const Case cases[] = {
      {"mouse clicks at columns 35, 53, 51 and 45 of row 1",
       {},
       {{"\x1b[M C!\x1b[M#C!\x1b[M U!\x1b[M S!\x1b[M M!u"}},
       kUser},
      {"Right split after its ESC is Right (M, as on a PC)",
       {},
       {{"\x1b", kSplit}, {"[C"}},
       "corvance modem local"},
      {"Right in application mode split after its ESC",
       {},
       {{"\x1b", kSplit}, {"OC"}},
       "corvance modem local"},
      {"the keypad's Enter split after its ESC is Enter (U)",
       {},
       {{"\x1b", kSplit}, {"OM"}},
       kUser},
      {"CSI as a C1 control, then C: Right",
       {"LC_ALL=C"},
       {{"\x9b"
         "C"}},
       "corvance modem local"},
      {"PuTTY's Ctrl+Left after a plain arrow chooses S",
       {},
       {{"\x1bOD\x1b[D"}},
       "corvance string local"},
      {"PuTTY's Ctrl+Right after a plain arrow does nothing", {}, {{"\x1bOA\x1b[Cu"}}, kUser},
      {"a normal-mode arrow before any other is plain", {}, {{"\x1b[Du"}}, kUser},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProcessOptions options = Options();
    for (const std::string& e : c.env) {
      // In place of the same variable's entry (the first of a name counts).
      const std::string name = e.substr(0, e.find('=') + 1);
      std::erase_if(options.env, [&](const std::string& o) { return o.starts_with(name); });
      options.Env(e);
    }
    PtyProcess process(options);
    ExpectMenuPass(process);
    for (const Piece& piece : c.typed) {
      process.Send(piece.bytes);
      std::this_thread::sleep_for(piece.pause_after);
    }
    if (!process.WaitFor([&](const VtermScreen&, const std::string&) { return RecordCount() >= 1; },
                         kFadeWait)) {
      ADD_FAILURE() << "no start";
      continue;
    }
    EXPECT_EQ(ReadStandInRecords(Record())[0].at("argv[2]"), c.first_start);
    EXPECT_TRUE(process.Running());
    std::filesystem::remove(Record());
  }
}

// The terminal's key modes are off while a tool runs: afterwards an arrow
// in the normal form is the plain arrow again until an ESC O arrow shows
// the mode anew, so a Left typed as the tool ends is no Ctrl+Left.
TEST_F(QuickkeysTest, PuttysCtrlArrowsNeedTheModeShownAgainAfterATool) {
  PtyProcess process(Options());
  ExpectMenuPass(process);
  StartThroughKey(process, "\x1bOD\x1b[Cu", 1);  // Ctrl+Right: nothing; u: the user editor
  StartThroughKey(process, "\x1b[Dm", 2);        // Left: nothing; m: modem
  StartThroughKey(process, "\x1bOB\x1b[D", 3);   // Down, then Ctrl+Left: S
  const auto records = ReadStandInRecords(Record());
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].at("argv[2]"), "corvance user local");
  EXPECT_EQ(records[1].at("argv[2]"), "corvance modem local");
  EXPECT_EQ(records[2].at("argv[2]"), "corvance string local");
}

// A paste at the menu is not typing: 100 KB of text with every hot key in
// it, sent as a terminal in bracketed paste mode does (in pieces, as a link
// delivers them), starts nothing and does not end the program; the next
// key typed counts.
TEST_F(QuickkeysTest, APasteAtTheMenuStartsNothing) {
  PtyProcess process(Options());
  ExpectMenuPass(process);
  EXPECT_EQ(Count(process.output(), kPasteOn), 1u);
  std::string text;
  while (text.size() < std::size_t{100} * 1024) text += "Quit? usmcq USMCQ \x1b[A\x1bOM\r\n";
  constexpr std::size_t kPiece = 4096;
  process.Send("\x1b[200~");
  for (std::size_t at = 0; at < text.size(); at += kPiece) {
    process.Send(std::string_view(text).substr(at, kPiece));
  }
  process.Send("\x1b[201~u");
  ASSERT_TRUE(process.WaitFor(
      [&](const VtermScreen&, const std::string&) { return RecordCount() >= 1; }, kFadeWait));
  const auto records = ReadStandInRecords(Record());
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].at("argv[2]"), "corvance user local");
  EXPECT_TRUE(process.Running());
  process.Send("q");
  EXPECT_EQ(process.Wait(kFadeWait), 0);
  EXPECT_EQ(RecordCount(), 1u);
}

// A paste whose end marker never comes (a terminal or link that lost it)
// holds the keyboard only until no byte has come for a while: then keys
// count again.
TEST_F(QuickkeysTest, APasteWithoutItsEndMarkerEndsWhenTheInputPauses) {
  PtyProcess process(Options());
  ExpectMenuPass(process);
  process.Send("\x1b[200~smcq");
  // The pause that ends the paste begins when the program has read it; a
  // u typed before then is part of the paste (and starts the pause anew),
  // so u is typed again after each wait longer than the pause.
  constexpr auto kLongerThanThePause = std::chrono::milliseconds(2 * console::kPasteIdleTimeoutMs);
  bool started = false;
  for (int tries = 0; !started && tries < 5; ++tries) {
    process.Send("u");
    started =
        process.WaitFor([&](const VtermScreen&, const std::string&) { return RecordCount() >= 1; },
                        kLongerThanThePause);
  }
  ASSERT_TRUE(started);
  EXPECT_EQ(ReadStandInRecords(Record())[0].at("argv[2]"), "corvance user local");
  EXPECT_TRUE(process.Running());
}

TEST_F(QuickkeysTest, WithoutComspecTheFailureIsWrittenAndTheProgramGoesOn) {
  PtyProcess process(Options(""));
  ExpectMenuPass(process);
  const std::size_t before = process.output().size();
  process.Send("m");
  // The message is written before the next pass clears it: its runs of
  // plain letters reach the terminal.
  EXPECT_TRUE(process.WaitFor(
      [&](const VtermScreen&, const std::string& out) {
        const std::size_t at = out.find("NGR", before);
        return at != std::string::npos && out.find("Hi", before) < at;
      },
      kFadeWait));
  ExpectMenuPass(process, before);
  EXPECT_TRUE(process.Running());
  process.Send("q");
  EXPECT_EQ(process.Wait(kFadeWait), 0);
  EXPECT_FALSE(test_support::FileExists(Record()));
}

TEST_F(QuickkeysTest, ABreakWhileTheToolRunsReachesTheToolAlone) {
  PtyProcess process(Options().Env("STAND_IN_AWAIT_BREAK=1"));
  ExpectMenuPass(process);
  process.Send("u");
  ASSERT_TRUE(process.WaitForOutput("AWAITING BREAK", kFadeWait));
  // The tool finds the cursor shown and the default colours.
  EXPECT_TRUE(process.screen().cursor_visible());
  EXPECT_TRUE(process.screen().Cell(1, 14).default_foreground);
  const std::size_t since = process.output().size();
  process.Send("\x03");  // Ctrl+C in the start modes: SIGINT to the foreground
  ASSERT_TRUE(AwaitFirstRecordEntry(process, "break"));
  EXPECT_EQ(ReadStandInRecords(Record())[0].at("break"), "1");
  ExpectMenuPass(process, since);
  // No break left over for the program: it goes on and ends normally.
  EXPECT_TRUE(process.Running());
  process.Send("q");
  EXPECT_EQ(process.Wait(kFadeWait), 0);
}

TEST_F(QuickkeysTest, KeysTypedAheadOfAToolStartGoToTheTool) {
  PtyProcess process(Options().Env("STAND_IN_READ_INPUT=1"));
  ExpectMenuPass(process);
  const std::size_t since = process.output().size();
  process.Send("ux");  // x typed before the tool has started
  ASSERT_TRUE(AwaitFirstRecordEntry(process, "input"));
  EXPECT_EQ(ReadStandInRecords(Record())[0].at("input"), "78");
  ExpectMenuPass(process, since);
  process.Send("q");
  EXPECT_EQ(process.Wait(kFadeWait), 0);
}

// In line mode (TERM=dumb) quickkeys holds no terminal descriptor of its
// own, yet a tool that reads the keyboard gets the terminal: run as the
// job of a shell with job control (a process group of its own, the
// terminal's foreground), quickkeys makes the tool's group the foreground
// group, so that the tool reads its line rather than being stopped by
// SIGTTIN (and quickkeys with it), and takes the terminal back for its
// next menu.
TEST_F(QuickkeysTest, InLineModeAToolThatReadsTheKeyboardGetsTheTerminal) {
  ProcessOptions options = Options().Env("TERM=dumb").Env("STAND_IN_READ_LINE=1");
  options.argv = {"/bin/bash", "-m", "-c", std::string(QUICKKEYS) + "; echo ENDED $?"};
  PtyProcess process(options);
  const auto prompts = [&](std::size_t n) {
    return process.WaitForOutputTimes("Any key!! [U] :", n, kFadeWait);
  };
  ASSERT_TRUE(prompts(1)) << Escaped(process.output());
  process.Send("u\r");
  ASSERT_TRUE(process.WaitForOutput("READING A LINE", kFadeWait)) << Escaped(process.output());
  process.Send("hello\r");
  // The line read, or the shell's report of a stopped job.
  ASSERT_TRUE(process.WaitFor(
      [&](const VtermScreen&, const std::string& out) {
        return out.find("ENDED") != std::string::npos ||
               (RecordCount() == 1 && ReadStandInRecords(Record())[0].count("line") == 1);
      },
      kFadeWait))
      << Escaped(process.output());
  ASSERT_EQ(RecordCount(), 1u);
  const auto record = ReadStandInRecords(Record())[0];
  EXPECT_EQ(record.at("foreground"), "1");
  ASSERT_EQ(record.count("line"), 1u) << Escaped(process.output());
  EXPECT_EQ(record.at("line"), "hello");
  ASSERT_TRUE(prompts(2)) << Escaped(process.output());
  process.Send("q\r");
  EXPECT_TRUE(process.WaitForOutput("ENDED 0", kFadeWait)) << Escaped(process.output());
}

TEST_F(QuickkeysTest, TheBreakKeyAtThePromptEndsWithCode255) {
  struct Case {
    const char* name;
    const char* key;  // sent as typed; null: SIGINT sent to the process
  };
  for (const Case& c : {Case{"Ctrl+backslash", "\x1c"}, Case{"SIGINT", nullptr}}) {
    SCOPED_TRACE(c.name);
    PtyProcess process(Options());
    ExpectMenuPass(process);
    if (c.key != nullptr) {
      process.Send(c.key);
    } else {
      process.Signal(SIGINT);
    }
    EXPECT_EQ(process.Wait(10s), 255);
    EXPECT_EQ(process.SlaveModes().c_lflag & kCookedLocalModes, kCookedLocalModes);
    EXPECT_NE(process.screen().Text().find("^C"), std::string::npos);
  }
}

TEST_F(QuickkeysTest, AResizeWhileTheMenuWaitsRepaintsIt) {
  PtyProcess process(Options());
  ExpectMenuPass(process);
  // The terminal loses its picture, as some do when resized: only a
  // repaint of the whole screen can bring the menu back.
  process.screen().Feed("\x1b[0m\x1b[H\x1b[2J");
  ASSERT_FALSE(MenuShown(process.screen()));
  process.Resize(100, 30);
  ASSERT_TRUE(
      process.WaitFor([&](const VtermScreen& s, const std::string&) { return MenuShown(s); }, 10s));
  EXPECT_EQ(process.screen().RowText(3), std::string(30, ' ') + "cOrV DErI Revaz Idar");
  EXPECT_TRUE(process.Running());
  process.Send("q");
  EXPECT_EQ(process.Wait(kFadeWait), 0);
}

}  // namespace
