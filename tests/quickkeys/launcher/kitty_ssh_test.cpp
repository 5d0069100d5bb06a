// quickkeys in kitty after ssh, as a sysop logs in to the board: a real
// kitty on an X server of its own runs ssh -t to a real sshd on loopback
// (its own configuration, host key and authorized key in a scratch
// directory, a free port), so the program sees TERM=xterm-kitty and no
// COLORTERM, and draws in true colour because kitty's terminfo entry
// declares Tc. kitty's screen is read back with its remote control
// (get-text --ansi: every cell's character and colours) into libvterm; the
// keys are typed on kitty's own keyboard with xdotool, so they take kitty's
// own key encoding. The modes are asked of kitty itself (DECRQM) from the
// shell on the far side, before quickkeys starts and after it ends.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "console/model/colour_table.h"
#include "tests/support/fade_level.h"
#include "tests/support/golden_screen.h"
#include "tests/support/launcher_test_support.h"
#include "tests/support/pty_process.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/typed_keys.h"
#include "tests/support/vterm_screen.h"
#include "tests/support/x_terminal.h"

namespace {

using launcher_test::ReadStandInRecords;
using launcher_test::StandInDirectory;
using test_support::Await;
using test_support::Child;
using test_support::GoldenScreen;
using test_support::Rgb;
using test_support::VtermScreen;
using test_support::WaitsForAKey;
using test_support::Which;
using test_support::Xdotool;
using test_support::XServer;

constexpr const char* kSshd = "/usr/sbin/sshd";
constexpr std::string_view kMenuPrompt = "     Any key!! [U] :";
// The shell's prompt, written with a space after it.
constexpr std::string_view kShellPrompt = "PROMPT>";
// The modes asked of the terminal, each answered as ESC [ ? n ; s $ y: the
// cursor keys' mode, the cursor shown, bracketed paste, the alternate
// screen, mouse reports and their SGR form.
constexpr const char* kModeQuery =
    "\\033[?1$p\\033[?25$p\\033[?2004$p\\033[?1049$p"
    "\\033[?1000$p\\033[?1006$p";
constexpr std::string_view kModesAsAtLogin =
    "\x1b[?1;2$y\x1b[?25;1$y\x1b[?2004;2$y\x1b[?1049;2$y\x1b[?1000;2$y\x1b[?1006;2$y";
// kitty's own cursor position and visibility, as get-text --add-cursor
// appends them.
constexpr std::string_view kCursorHidden = "\x1b[?25l";

GoldenScreen Golden(const std::string& name) {
  return GoldenScreen::Load(std::string(LAUNCHER_GOLDEN_DIR) + "/" + name);
}

std::string Quoted(const std::string& word) { return "'" + word + "'"; }

// Runs a program without a terminal; its standard output, or nullopt when
// it failed.
std::optional<std::string> Run(const std::vector<std::string>& argv) {
  const test_support::RunResult result = test_support::RunWithoutTerminal(
      test_support::ProcessOptions(argv), test_support::kTerminalWait);
  if (result.exit_code != 0) return std::nullopt;
  return result.out;
}

// A TCP port on loopback that nothing listens on now.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = -1;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    port = ntohs(address.sin_port);
  }
  close(fd);
  return port;
}

bool Accepts(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

// A real sshd on a free loopback port, run as the test's user, with a host
// key and the one key it accepts in dir. Run as root (CI), it needs its
// privilege separation directory, which a fresh machine has not made yet.
class SshServer {
 public:
  explicit SshServer(const test_support::ScratchDir& dir) : dir_(dir) {
    if (geteuid() == 0) mkdir("/run/sshd", 0755);
    for (const char* key : {"host", "client"}) {
      if (!Run({Which("ssh-keygen"), "-q", "-t", "ed25519", "-N", "", "-f", dir.PathOf(key)}))
        return;
    }
    dir.Write("authorized", dir.Read("client.pub"), 0600);
    // A port found free may be taken before sshd binds it: another try.
    for (int attempt = 0; attempt < 3 && port_ < 0; ++attempt) {
      const int port = FreePort();
      dir.Write("sshd_config", "Port " + std::to_string(port) +
                                   "\n"
                                   "ListenAddress 127.0.0.1\n"
                                   "HostKey " +
                                   dir.PathOf("host") +
                                   "\n"
                                   "AuthorizedKeysFile " +
                                   dir.PathOf("authorized") +
                                   "\n"
                                   "PidFile none\n"
                                   "StrictModes no\n"
                                   "UsePAM no\n"
                                   "PasswordAuthentication no\n"
                                   "KbdInteractiveAuthentication no\n"
                                   "PermitRootLogin prohibit-password\n"
                                   "PrintMotd no\n"
                                   "PrintLastLog no\n");
      server_ = std::make_unique<Child>(
          std::vector<std::string>{kSshd, "-D", "-e", "-f", dir.PathOf("sshd_config")},
          std::vector<std::string>{});
      if (Await([&] { return Accepts(port) || !test_support::Alive(server_->pid()); }) &&
          test_support::Alive(server_->pid())) {
        port_ = port;
      }
    }
    if (port_ >= 0) {
      dir.Write("known_hosts", "[127.0.0.1]:" + std::to_string(port_) + " " + dir.Read("host.pub"));
    }
  }
  // -1 when it did not start.
  int port() const { return port_; }

  // ssh -t to the server, as the test's user, running command there.
  std::vector<std::string> Login(const std::string& command) const {
    const passwd* user = getpwuid(geteuid());
    return {Which("ssh"),
            "-F",
            "/dev/null",
            "-t",
            "-p",
            std::to_string(port_),
            "-i",
            dir_.PathOf("client"),
            "-o",
            "IdentitiesOnly=yes",
            "-o",
            "BatchMode=yes",
            "-o",
            "StrictHostKeyChecking=yes",
            "-o",
            "UserKnownHostsFile=" + dir_.PathOf("known_hosts"),
            "-o",
            "LogLevel=ERROR",
            std::string(user != nullptr ? user->pw_name : "root") + "@127.0.0.1",
            command};
  }

 private:
  const test_support::ScratchDir& dir_;
  std::unique_ptr<Child> server_;
  int port_ = -1;
};

// What the login runs on the board: the shell notes the terminal's name,
// its modes and the terminal's own modes (asked of kitty), runs quickkeys
// and notes its pid and exit code, then, once the test says so
// ("go"), asks the modes again and reads a line at a prompt in the
// terminal's usual modes, noting its bytes.
std::string Session(const StandInDirectory& dir) {
  const std::string ask_modes = "stty -echo -icanon min 1 time 0; printf '" +
                                std::string(kModeQuery) + "'; head -c " +
                                std::to_string(kModesAsAtLogin.size()) +
                                " > \"$1\".part; "
                                "mv \"$1\".part \"$1\"; stty \"$saved\"";
  return "cd " + Quoted(dir.path()) +
         "\n"
         "echo \"$TERM:${COLORTERM-}\" > login-term\n"
         "modes() { " +
         ask_modes +
         "; }\n"
         "saved=$(stty -g)\n"
         "modes modes-before\n"
         "sh -c 'echo $$ > pid; exec \"$0\"' " +
         Quoted(QUICKKEYS) +
         "\n"
         "echo $? > exit-code\n"
         "stty -g > stty-after\n"
         "echo \"$saved\" > stty-before\n"
         "while [ ! -e go ]; do sleep 0.1; done\n"
         "modes modes-after\n"
         "printf '" +
         std::string(kShellPrompt) +
         " '\n"
         "IFS= read -r line\n"
         "printf %s \"$line\" | od -An -tx1 > line.part && mv line.part line\n";
}

// kitty's screen as its remote control reads it back, with every cell's
// colours, in an emulator of kitty's size (80 x 25).
std::unique_ptr<VtermScreen> KittyScreen(const std::string& socket) {
  const std::optional<std::string> text =
      Run({Which("kitty"), "@", "--to", "unix:" + socket, "get-text", "--ansi"});
  if (!text) return nullptr;
  auto screen = std::make_unique<VtermScreen>();
  std::string lines = *text;
  if (lines.ends_with('\n')) lines.pop_back();
  std::string fed;
  for (const char c : lines) {
    if (c == '\n') fed += '\r';
    fed += c;
  }
  screen->Feed(fed);
  return screen;
}

// Where kitty has its cursor and whether it shows it.
std::string KittyCursor(const std::string& socket) {
  const std::optional<std::string> text =
      Run({Which("kitty"), "@", "--to", "unix:" + socket, "get-text", "--add-cursor"});
  // The text is plain, so its first ESC opens the cursor's part.
  if (!text || text->find('\x1b') == std::string::npos) return {};
  return text->substr(text->find('\x1b'));
}

// The colour text colour pc_colour shows at fade level (0-63) in true
// colour: the VGA default register at that level, widened to 8 bits.
Rgb AtLevel(int pc_colour, int level) {
  const console::Rgb6 saved = console::ColourTable::DefaultValue(
      console::ColourTable::RegisterOf(static_cast<std::uint8_t>(pc_colour)));
  const console::Rgb8 wide = console::ColourTable::Widen(test_support::AtFadeLevel(saved, level));
  return {wide.red, wide.green, wide.blue};
}

// A frame of a fade: every glyph the golden screen's, and every cell in its
// golden colours at one fade level. kitty may be read between two steps'
// repaints, so a frame may hold two levels; levels_seen gets them.
::testing::AssertionResult FadeFrame(const VtermScreen& screen, const GoldenScreen& golden,
                                     std::set<int>& levels_seen) {
  std::set<int> levels;
  for (int row = 1; row <= GoldenScreen::kRows; ++row) {
    for (int column = 1; column <= GoldenScreen::kColumns; ++column) {
      const test_support::CellView cell = screen.Cell(column, row);
      const test_support::GoldenCell& want = golden.cell(column, row);
      const std::string glyph = cell.text.empty() ? " " : cell.text;
      std::ostringstream where;
      where << "cell " << column << "," << row;
      if (glyph != want.glyph) {
        return ::testing::AssertionFailure() << where.str() << " shows '" << glyph << "'";
      }
      if (cell.default_background) {
        return ::testing::AssertionFailure() << where.str() << " in the default background";
      }
      const bool blank = glyph == " ";
      int level = 0;
      for (; level <= test_support::kFullFadeLevel; ++level) {
        const bool background =
            want.background < 0 || cell.background == AtLevel(want.background, level);
        const bool foreground =
            blank || want.foreground < 0 || cell.foreground == AtLevel(want.foreground, level);
        if (background && foreground) break;
      }
      if (level > test_support::kFullFadeLevel) {
        return ::testing::AssertionFailure()
               << where.str() << ": colours " << test_support::ToString(cell.foreground) << " on "
               << test_support::ToString(cell.background) << " are no fade level of colours "
               << want.foreground << " on " << want.background;
      }
      // A cell black at every level (colour 0) tells no level.
      if (AtLevel(want.background, test_support::kFullFadeLevel) != Rgb{} ||
          (!blank && AtLevel(want.foreground, test_support::kFullFadeLevel) != Rgb{})) {
        levels.insert(level);
      }
    }
  }
  if (levels.size() > 2) {
    return ::testing::AssertionFailure() << levels.size() << " fade levels in one frame";
  }
  levels_seen.insert(levels.begin(), levels.end());
  return ::testing::AssertionSuccess();
}

class KittySshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "kitty", "ssh", "ssh-keygen"}) {
      if (Which(tool).empty()) Missing(tool);
    }
    if (access(kSshd, X_OK) != 0) Missing(kSshd);
  }
  void Missing(const char* tool) {
    // CI installs them all (tools/install-test-deps.sh).
    if (std::getenv("CI") != nullptr) FAIL() << tool << " is not installed";
    GTEST_SKIP() << tool << " is not installed";
  }

  // Waits until kitty shows the menu at full brightness, checking every
  // frame of its fade-in read on the way; the fade levels seen go to
  // levels_seen.
  ::testing::AssertionResult ShowsMenuAfterItsFade(std::set<int>& levels_seen) {
    std::string fault = "never read";
    std::string last;
    const bool shown = Await([&] {
      const std::unique_ptr<VtermScreen> screen = KittyScreen(socket_);
      if (!screen) return false;
      last = screen->Text();
      if (screen->RowText(13) != kMenuPrompt) return false;
      const ::testing::AssertionResult full = test_support::TerminalShows(*screen, menu_);
      if (full) return true;
      fault = full.message();
      const ::testing::AssertionResult frame = FadeFrame(*screen, menu_, levels_seen);
      if (!frame) {
        frame_faults_.push_back(frame.message());
      }
      return false;
    });
    if (!shown) {
      return ::testing::AssertionFailure() << "kitty never showed the menu: " << fault << "\n"
                                           << last;
    }
    return ::testing::AssertionSuccess();
  }

  StandInDirectory dir_;
  test_support::ScratchDir ssh_dir_{"kitty-ssh-"};
  std::string socket_ = dir_.PathOf("kitty.sock");
  GoldenScreen menu_ = Golden("menu.txt");
  std::vector<std::string> frame_faults_;
};

TEST_F(KittySshTest, MenuKeysCreditsAndTheTerminalAfterAsKittyShowsThemOverSsh) {
  const SshServer sshd(ssh_dir_);
  ASSERT_GE(sshd.port(), 0) << "sshd did not start";
  dir_.Write("session.sh", Session(dir_));
  const XServer server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";

  const std::string command =
      "env COMSPEC=" + Quoted(dir_.Interpreter()) + " STAND_IN_RECORD=" + Quoted(dir_.Record()) +
      " STAND_IN_SCRIBBLE=1 LC_ALL=C.UTF-8 /bin/sh " + Quoted(dir_.PathOf("session.sh"));
  std::vector<std::string> argv = {Which("kitty"),
                                   "--config",
                                   "NONE",
                                   "--class",
                                   "quickkeys-kitty-test",
                                   "--listen-on",
                                   "unix:" + socket_,
                                   "-o",
                                   "allow_remote_control=yes",
                                   "-o",
                                   "remember_window_size=no",
                                   "-o",
                                   "initial_window_width=80c",
                                   "-o",
                                   "initial_window_height=25c",
                                   "-o",
                                   "enable_audio_bell=no"};
  for (const std::string& word : sshd.Login(command)) argv.push_back(word);
  const Child kitty(argv, {"DISPLAY=" + server.display(), "XDG_CONFIG_HOME=" + ssh_dir_.path(),
                           "XDG_CACHE_HOME=" + ssh_dir_.path(), "LC_ALL=C.UTF-8"});
  ASSERT_GT(kitty.pid(), 0);
  const std::string window = Xdotool(
      server.display(), {"search", "--sync", "--onlyvisible", "--class", "quickkeys-kitty-test"});
  ASSERT_FALSE(window.empty()) << "no window of kitty";
  Xdotool(server.display(),
          {"windowfocus", "--sync", window.substr(0, window.find_first_of('\n'))});
  ASSERT_TRUE(Await([&] { return !dir_.Read("pid").empty(); })) << "quickkeys never started";
  const pid_t quickkeys = std::atoi(dir_.Read("pid").c_str());
  // The login as a sysop's: kitty's name, no COLORTERM.
  EXPECT_EQ(dir_.Read("login-term"), "xterm-kitty:\n");

  // The menu, then each line of keys typed on kitty's keyboard once the
  // menu waits again, and the tool they start: as on a PC (by the keys'
  // scan codes), Ctrl+Left chooses S, Ctrl+End U, Right M, and Ctrl+Right,
  // Up, Down and their Ctrl forms nothing; then the hot keys.
  std::set<int> levels;
  ASSERT_TRUE(ShowsMenuAfterItsFade(levels));
  const test_support::TypedStep steps[] = {
      {{"Left", "ctrl+Left"}, "corvance string local"},
      {{"Left", "ctrl+Right", "u"}, "corvance user local"},
      {{"Up", "Down", "ctrl+Up", "ctrl+Down", "Right"}, "corvance modem local"},
      {{"ctrl+End"}, "corvance user local"},
      {{"s"}, "corvance string local"},
      {{"m"}, "corvance modem local"},
      {{"c"}, "corvance config local"},
  };
  test_support::TypeStepsAndCheckStarts(server.display(), quickkeys, dir_.Record(), steps, [&] {
    EXPECT_TRUE(ShowsMenuAfterItsFade(levels)) << "after the tool";
  });
  if (HasFatalFailure()) return;
  const std::size_t starts = std::size(steps);
  EXPECT_TRUE(frame_faults_.empty()) << frame_faults_.size() << " frames of the fade wrong, first: "
                                     << (frame_faults_.empty() ? "" : frame_faults_.front());
  std::ostringstream caught;
  for (const int level : levels) caught << level << ' ';
  RecordProperty("fade_levels_caught", caught.str());
  // Black and full brightness aside, some frame was caught mid-fade.
  EXPECT_TRUE(std::any_of(levels.begin(), levels.end(),
                          [](int l) { return l > 0 && l < test_support::kFullFadeLevel; }))
      << "no frame of a fade caught in " << std::size(steps) + 1 << " fades";

  // Q: the credits, and the end.
  ASSERT_TRUE(Await([&] { return WaitsForAKey(quickkeys); }));
  Xdotool(server.display(), {"key", "q"});
  ASSERT_TRUE(Await([&] { return dir_.Read("exit-code") == "0\n"; }))
      << "exit code " << dir_.Read("exit-code");
  EXPECT_EQ(ReadStandInRecords(dir_.Record()).size(), starts);
  const GoldenScreen credits = Golden("exit_screen.txt");
  std::string fault;
  EXPECT_TRUE(Await([&] {
    const std::unique_ptr<VtermScreen> screen = KittyScreen(socket_);
    if (!screen) return false;
    const ::testing::AssertionResult shown = test_support::TerminalShows(*screen, credits);
    fault = shown.message();
    return static_cast<bool>(shown);
  })) << "kitty never showed the credits: "
      << fault;

  // The terminal as it was: the line discipline's modes, kitty's own modes,
  // the shell's prompt in the default colours with the cursor shown after
  // it, and an arrow typed there in the normal cursor keys' form.
  EXPECT_EQ(dir_.Read("stty-after"), dir_.Read("stty-before"));
  dir_.Write("go", "");
  ASSERT_TRUE(Await([&] { return dir_.Exists("modes-after"); }));
  EXPECT_EQ(dir_.Read("modes-before"), kModesAsAtLogin);
  EXPECT_EQ(dir_.Read("modes-after"), kModesAsAtLogin);
  std::string cursor;
  int prompt_row = 0;
  bool default_colours = false;
  EXPECT_TRUE(Await([&] {
    const std::unique_ptr<VtermScreen> screen = KittyScreen(socket_);
    if (!screen) return false;
    for (int row = 1; row <= screen->rows(); ++row) {
      if (screen->RowText(row).ends_with(kShellPrompt)) prompt_row = row;
    }
    cursor = KittyCursor(socket_);
    if (prompt_row == 0) return false;
    const int column = static_cast<int>(screen->RowText(prompt_row).size());
    default_colours = true;
    for (int c = column - static_cast<int>(kShellPrompt.size()) + 1; c <= column; ++c) {
      const test_support::CellView cell = screen->Cell(c, prompt_row);
      default_colours = default_colours && cell.default_foreground && cell.default_background;
    }
    // Shown, after the prompt and its space.
    return cursor.find(kCursorHidden) == std::string::npos &&
           cursor.find("\x1b[" + std::to_string(prompt_row) + ";" + std::to_string(column + 2) +
                       "H") != std::string::npos;
  })) << "the cursor at the prompt (row "
      << prompt_row << "): " << testing::PrintToString(cursor);
  EXPECT_TRUE(default_colours) << "the prompt not in the terminal's default colours";
  Xdotool(server.display(), {"key", "--delay", "100", "Up", "Return"});
  ASSERT_TRUE(Await([&] { return dir_.Exists("line"); })) << "the shell read no line";
  EXPECT_EQ(dir_.Read("line"), " 1b 5b 41\n");
}

}  // namespace
