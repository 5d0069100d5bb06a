// The hot-key prompt fed through the real key read: the keyboard's bytes
// as a terminal sends them, decoded to PC key codes, folded and matched.
#include "quickkeys/launcher/hotkey_prompt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/keyboard.h"
#include "console/posix/posix_signal_flags.h"
#include "console/posix/program_exit.h"
#include "tests/doubles/scripted_keys_terminal.h"

namespace {

using test_doubles::kPause;
using test_doubles::ScriptedKeysTerminal;

struct PromptCase {
  const char* name;
  std::vector<int> typed;  // bytes and pauses
  const char* key_set;
  char accepted;
};

// Bytes of a string, for building the typed input.
std::vector<int> Bytes(std::string_view text) {
  std::vector<int> bytes;
  for (char c : text) bytes.push_back(static_cast<unsigned char>(c));
  return bytes;
}

std::vector<int> Then(std::vector<int> first, const std::vector<int>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

const PromptCase kPromptCases[] = {
    // Each hot key in both cases.
    {"U", Bytes("U"), "USQMC", 'U'},
    {"u", Bytes("u"), "USQMC", 'U'},
    {"S", Bytes("S"), "USQMC", 'S'},
    {"s", Bytes("s"), "USQMC", 'S'},
    {"Q", Bytes("Q"), "USQMC", 'Q'},
    {"q", Bytes("q"), "USQMC", 'Q'},
    {"M", Bytes("M"), "USQMC", 'M'},
    {"m", Bytes("m"), "USQMC", 'M'},
    {"C", Bytes("C"), "USQMC", 'C'},
    {"c", Bytes("c"), "USQMC", 'C'},
    // Enter chooses the first key of the set.
    {"Enter", Bytes("\r"), "USQMC", 'U'},
    // Extended keys: 0, then a scan code that folds to a hot key.
    {"F9 (0x43)", Bytes("\x1b[20~"), "USQMC", 'C'},
    {"Right (0x4D)", Bytes("\x1b[C"), "USQMC", 'M'},
    {"Page Down (0x51)", Bytes("\x1b[6~"), "USQMC", 'Q'},
    {"Delete (0x53)", Bytes("\x1b[3~"), "USQMC", 'S'},
    {"Shift+F2 (0x55)", Bytes("\x1b[1;2Q"), "USQMC", 'U'},
    {"Ctrl+Left (0x73)", Bytes("\x1b[1;5D"), "USQMC", 'S'},
    {"Ctrl+End (0x75)", Bytes("\x1b[1;5F"), "USQMC", 'U'},
    {"Delete (st, keypad transmit off)", Bytes("\x1b[P"), "USQMC", 'S'},
    {"Ctrl+End (st, keypad transmit off)", Bytes("\x1b[J"), "USQMC", 'U'},
    {"the keypad's Enter (keypad transmit on)", Bytes("\x1bOM"), "USQMC", 'U'},
    {"keypad digits are no hot keys", Bytes("\x1bOv\x1bOsq"), "USQMC", 'Q'},
    // Ignored keys, each followed by q: the prompt accepts only the q.
    {"Escape", Then({0x1b, kPause}, Bytes("q")), "USQMC", 'Q'},
    {"Space", Bytes(" q"), "USQMC", 'Q'},
    {"Ctrl+C", Bytes("\x03q"), "USQMC", 'Q'},
    {"other letters and digits", Bytes("xZ0a9q"), "USQMC", 'Q'},
    {"Tab, Backspace, Delete", Bytes("\t\b\x7fq"), "USQMC", 'Q'},
    {"F1 and Up (scan codes 0x3B, 0x48)", Bytes("\x1bOP\x1b[Aq"), "USQMC", 'Q'},
    {"Line feed is no Enter", Bytes("\nq"), "USQMC", 'Q'},
    // A set with lower-case letters takes them in either case, upper case out.
    {"lower-case set, Y", Bytes("Y"), "yn", 'Y'},
    {"lower-case set, n", Bytes("n"), "yn", 'N'},
    {"lower-case set, Enter", Bytes("\r"), "yn", 'Y'},
    {"lower-case set, others ignored", Bytes("Uq\x1b[6~m"), "ynm", 'M'},
};

class PromptHotkeyTest : public ::testing::TestWithParam<PromptCase> {};

TEST_P(PromptHotkeyTest, AcceptsTheKey) {
  const PromptCase& c = GetParam();
  ScriptedKeysTerminal terminal(c.typed);
  console::PosixSignalFlags signal_flags;
  console::Console console(terminal, console::RenderOptions{}, signal_flags, &terminal);
  console::Keyboard keyboard(console, terminal, signal_flags);
  std::uint8_t result = 0;
  quickkeys::launcher::PromptHotkey(keyboard, result, console::ShortString(c.key_set));
  EXPECT_EQ(result, static_cast<std::uint8_t>(c.accepted));
  // It returns at the accepted key: nothing after it has been read.
  EXPECT_EQ(terminal.left(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Keys, PromptHotkeyTest, ::testing::ValuesIn(kPromptCases),
                         [](const ::testing::TestParamInfo<PromptCase>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p != 0; ++p) {
                             const bool keep = (*p >= 'a' && *p <= 'z') ||
                                               (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9');
                             if (keep) name += *p;
                           }
                           return name + "_" + std::to_string(info.index);
                         });

// Line mode (no terminal, or a dumb one): the keys come a line at a time,
// ended by LF (Enter through the terminal's ICRNL), CR or CR LF. An empty
// line is Enter; the end of a line of keys is read with it and chooses
// nothing.
TEST(PromptHotkey, LineModeTakesAnEmptyLineAsEnter) {
  struct Case {
    const char* name;
    std::string typed;
    char accepted;
    std::size_t left;  // bytes not read
  };
  const Case cases[] = {
      {"Enter as LF", "\n", 'U', 0},
      {"Enter as CR", "\r", 'U', 0},
      {"CR LF is one Enter", "\r\nq\n", 'U', 2},
      {"a hot key, its line end read with it", "m\nq\n", 'M', 2},
      {"a hot key in a CR LF line", "s\r\nq\r\n", 'S', 3},
      {"a line of other keys chooses nothing", "xy\nq\n", 'Q', 0},
      {"an empty line after it is Enter", "x\r\n\n", 'U', 0},
      {"an extended key in a line", "\x1b[6~\n", 'Q', 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedKeysTerminal terminal(Bytes(c.typed), /*line_mode=*/true);
    console::PosixSignalFlags signal_flags;
    console::Console console(terminal, console::RenderOptions{}, signal_flags, &terminal);
    console::Keyboard keyboard(console, terminal, signal_flags);
    std::uint8_t result = 0;
    quickkeys::launcher::PromptHotkey(keyboard, result, console::ShortString("USQMC"));
    EXPECT_EQ(result, static_cast<std::uint8_t>(c.accepted));
    EXPECT_EQ(terminal.left(), c.left);
  }
}

TEST(PromptHotkey, KeepsWaitingThroughKeysOutsideTheSet) {
  // Only ignored keys, then the input ends: the prompt never returned, the
  // key read ends the program.
  ScriptedKeysTerminal terminal(Bytes("xyz \x1b[A\x03"));
  console::PosixSignalFlags signal_flags;
  console::Console console(terminal, console::RenderOptions{}, signal_flags, &terminal);
  console::Keyboard keyboard(console, terminal, signal_flags);
  std::uint8_t result = 0;
  EXPECT_THROW(quickkeys::launcher::PromptHotkey(keyboard, result, console::ShortString("USQMC")),
               console::ProgramExit);
}

TEST(PromptHotkey, StoresTheFoldedKeyAndLeavesTheRestUnread) {
  ScriptedKeysTerminal terminal(Bytes("ms"));
  console::PosixSignalFlags signal_flags;
  console::Console console(terminal, console::RenderOptions{}, signal_flags, &terminal);
  console::Keyboard keyboard(console, terminal, signal_flags);
  std::uint8_t result = 0;
  quickkeys::launcher::PromptHotkey(keyboard, result, console::ShortString("USQMC"));
  EXPECT_EQ(result, 'M');
  EXPECT_EQ(terminal.left(), 1u);
}

}  // namespace
