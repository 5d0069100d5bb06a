// quickkeys inside GNU screen, whose windows have no bce (its default,
// defbce off): an erase there leaves the terminal's default colours,
// whatever background is in force. The program runs in a window of a
// screen of its own (its own configuration file, no system or user one, a
// private socket directory), with TERM=screen (16 colours) or
// screen-256color (256 colours); screen draws on a 256-colour
// pseudo-terminal (xterm-256color) read through libvterm, whose default
// colours are a light theme so that a cell left in them stands out. There
// screen shows every colour as the nearest of xterm's 256, the sixteen
// ANSI colours too. The menu, the frames of its fade-in, the
// menu after a tool and the credits must show the model's colours in
// every cell.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "tests/support/golden_screen.h"
#include "tests/support/launcher_test_support.h"
#include "tests/support/pty_process.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/vterm_screen.h"

namespace {

using namespace std::chrono_literals;
using launcher_test::ReadStandInRecords;
using launcher_test::StandInDirectory;
using test_support::GoldenScreen;
using test_support::ProcessOptions;
using test_support::PtyProcess;
using test_support::Rgb;
using test_support::VtermScreen;

constexpr auto kFadeWait = 20s;
constexpr const char* kScreen = "/usr/bin/screen";
constexpr std::string_view kPrompt = "     Any key!! [U] :";

// The light theme of the terminal behind screen.
constexpr Rgb kThemeForeground{20, 20, 20};
constexpr Rgb kThemeBackground{250, 250, 240};

GoldenScreen Golden(const std::string& name) {
  return GoldenScreen::Load(std::string(LAUNCHER_GOLDEN_DIR) + "/" + name);
}

struct ScreenCase {
  const char* name;
  const char* term;  // TERM in screen's window
};

// The colour a PC colour shows at full brightness.
Rgb FullColour(int pc_colour) {
  return test_support::kVgaIn256[static_cast<std::size_t>(pc_colour)];
}

// A frame of a fade: every cell in explicit colours (none in the terminal's
// defaults), and each PC colour of the golden screen shown as one colour,
// whichever cell and whether as a foreground or a background (a glyph in
// its background's colour is not looked at: it shows as a blank).
::testing::AssertionResult FadeFrame(const VtermScreen& screen, const GoldenScreen& golden) {
  std::map<int, Rgb> shown;
  auto same = [&shown](int pc_colour, const Rgb& rgb) {
    if (pc_colour < 0) return true;
    return shown.try_emplace(pc_colour, rgb).first->second == rgb;
  };
  for (int row = 1; row <= GoldenScreen::kRows; ++row) {
    for (int column = 1; column <= GoldenScreen::kColumns; ++column) {
      const test_support::CellView cell = screen.Cell(column, row);
      const test_support::GoldenCell& want = golden.cell(column, row);
      std::ostringstream where;
      where << "cell " << column << "," << row;
      if (cell.default_background) {
        return ::testing::AssertionFailure() << where.str() << " in the default background";
      }
      if (!same(want.background, cell.background)) {
        return ::testing::AssertionFailure()
               << where.str() << ": background " << test_support::ToString(cell.background)
               << " where colour " << want.background << " shows "
               << test_support::ToString(shown.at(want.background));
      }
      const bool glyph = !cell.text.empty() && cell.text != " ";
      if (glyph && cell.foreground != cell.background && !same(want.foreground, cell.foreground)) {
        return ::testing::AssertionFailure()
               << where.str() << ": foreground " << test_support::ToString(cell.foreground)
               << " where colour " << want.foreground << " shows "
               << test_support::ToString(shown.at(want.foreground));
      }
    }
  }
  return ::testing::AssertionSuccess();
}

class QuickkeysInScreen : public ::testing::TestWithParam<ScreenCase> {
 protected:
  QuickkeysInScreen() : screen_dir_("quickkeys-screen-") {
    screen_dir_.Write("screenrc",
                      "startup_message off\n"
                      "defbce off\n"
                      "altscreen off\n"
                      "vbell off\n"
                      "defutf8 on\n"
                      "term " +
                          std::string(GetParam().term) + "\n");
    screen_dir_.MakeDirectory("sockets");
    screen_dir_.Chmod("sockets", 0700);
  }
  // screen runs the session in a server process of its own, which outlives
  // the client the test started; it is ended here (before its socket's
  // directory goes), so that no test leaves a process behind.
  ~QuickkeysInScreen() override {
    const std::string quit = "SCREENDIR='" + screen_dir_.PathOf("sockets") + "' " + kScreen +
                             " -S quickkeys-test -X quit >/dev/null 2>&1";
    // A session that has ended already is no failure.
    [[maybe_unused]] const int status = std::system(quit.c_str());
  }

  // screen with one window: quickkeys, its exit code noted in a file, then
  // a wait, so that the window with the credits stays until the test ends.
  ProcessOptions Options() const {
    const std::string script = "\"$0\"; echo $? >\"$1\"; exec sleep 600";
    ProcessOptions options({kScreen, "-U", "-c", screen_dir_.PathOf("screenrc"), "-S",
                            "quickkeys-test", "/bin/sh", "-c", script, QUICKKEYS, ExitFile()});
    options.Env("TERM=xterm-256color").Env("LC_ALL=C.UTF-8");
    options.Env("SCREENDIR=" + screen_dir_.PathOf("sockets")).Env("SYSSCREENRC=/dev/null");
    options.Env("HOME=" + screen_dir_.path()).Unset("COLORTERM").Unset("STY");
    options.Env("COMSPEC=" + dir_.Interpreter()).Env("STAND_IN_RECORD=" + dir_.Record());
    options.Env("STAND_IN_SCRIBBLE=1");
    return options;
  }

  std::string ExitFile() const { return screen_dir_.PathOf("exit-code"); }

  // Waits until screen shows golden at full brightness.
  void ExpectShown(PtyProcess& process, const GoldenScreen& golden, const char* what) {
    const bool shown = process.WaitFor(
        [&](const VtermScreen& s, const std::string&) {
          return static_cast<bool>(test_support::TerminalShows(s, golden, FullColour));
        },
        kFadeWait);
    EXPECT_TRUE(shown) << what;
    if (!shown) {
      EXPECT_TRUE(test_support::TerminalShows(process.screen(), golden, FullColour));
    }
  }

  StandInDirectory dir_;
  test_support::ScratchDir screen_dir_;
};

TEST_P(QuickkeysInScreen, MenuFadeMenuAfterAToolAndCreditsShowTheModel) {
  PtyProcess process(Options());
  process.screen().SetDefaultColours(kThemeForeground, kThemeBackground);
  const GoldenScreen menu = Golden("menu.txt");

  // A frame of the menu's fade-in: its prompt drawn, its colours not yet
  // all at full brightness.
  std::string last_fault;
  const bool fading = process.WaitFor(
      [&](const VtermScreen& s, const std::string&) {
        if (s.RowText(13) != kPrompt || test_support::TerminalShows(s, menu, FullColour))
          return false;
        const ::testing::AssertionResult frame = FadeFrame(s, menu);
        if (!frame) last_fault = frame.message();
        return static_cast<bool>(frame);
      },
      kFadeWait);
  EXPECT_TRUE(fading) << "no frame of the fade-in showed the model: " << last_fault;
  ExpectShown(process, menu, "the menu");

  // A tool, which clears the terminal and writes on it; then the menu again.
  const std::size_t before_tool = process.output().size();
  process.Send("u");
  ASSERT_TRUE(process.WaitFor(
      [&](const VtermScreen&, const std::string& out) {
        return out.find("STAND-IN WAS HERE", before_tool) != std::string::npos;
      },
      kFadeWait))
      << "no start of the tool";
  EXPECT_EQ(ReadStandInRecords(dir_.Record()).size(), 1u);
  ExpectShown(process, menu, "the menu after the tool");

  process.Send("q");
  ASSERT_TRUE(process.WaitFor(
      [&](const VtermScreen&, const std::string&) {
        return test_support::ReadFile(ExitFile()) == "0\n";
      },
      kFadeWait))
      << "exit code " << test_support::ReadFile(ExitFile());
  ExpectShown(process, Golden("exit_screen.txt"), "the credits");
}

INSTANTIATE_TEST_SUITE_P(Terms, QuickkeysInScreen,
                         ::testing::Values(ScreenCase{"Screen16Colours", "screen"},
                                           ScreenCase{"Screen256Colours", "screen-256color"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
