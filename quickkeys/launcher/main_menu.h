// The main menu: drawn whole on every pass, faded in, then one hot key;
// U, S, M and C start a local tool and lead to the next pass, Q returns.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "console/keyboard.h"
#include "quickkeys/coded_text/coded_writer.h"
#include "quickkeys/effects/palette.h"
#include "quickkeys/launcher/tool_launcher.h"

namespace quickkeys::launcher {

// One entry of the menu: its hot key, its coded line, and the command of
// the local tool it starts (empty for Q, which ends the menu).
struct MenuEntry {
  std::uint8_t key;
  std::string_view line;
  std::string_view command;
};

// The entries in the order they are drawn, an empty row before the one
// that ends the menu. The lines begin with 31 blanks, so their visible
// text starts at column 32. Enter chooses the first entry.
inline constexpr MenuEntry kMenuEntries[] = {
    {'U', "                               `1(`9U`1)ser Editor", "corvance user local"},
    {'S', "                               `1(`9S`1)tring Editor", "corvance string local"},
    {'M', "                               `1(`9M`1)odem Config", "corvance modem local"},
    {'C', "                               `1(`9C`1)System Config", "corvance config local"},
    {'Q', "                               `1(`9Q`1)uit `\\", {}},
};

// The other coded lines of the screen.
inline constexpr std::string_view kMenuTitle = "   `%`1cOrV `1DErI Revaz Idar ";
inline constexpr std::string_view kMenuVersion = "    `1VERSION .01 `%B\xEE\xC5\x8F  ";
inline constexpr std::string_view kMenuPrompt = "     Any key!! [`s`9U`1] : `%";

// The title is centred in 78 columns, the version bar in 79.
inline constexpr std::int16_t kTitleWidth = 78;
inline constexpr std::int16_t kVersionWidth = 79;

// The prompt's key set: the entries' keys, the first chosen by Enter.
console::ShortString MenuKeySet();
// The tool command of a menu key; empty for Q (and any other key).
std::string_view ToolCommandFor(std::uint8_t key);

class MainMenu {
 public:
  MainMenu(console::Console& console, coded_text::CodedWriter& writer, console::Keyboard& keyboard,
           effects::Palette& palette, ToolLauncher& launcher);

  // Passes of draw, fade-in and prompt until Q has been chosen.
  void RunMainMenu();
  // One pass's drawing: cursor hidden, the whole screen anew (no fade).
  void DrawMenu();

  // The key the prompt last accepted (upper case).
  std::uint8_t menu_key() const { return menu_key_; }

 private:
  console::Console& console_;
  coded_text::CodedWriter& writer_;
  console::Keyboard& keyboard_;
  effects::Palette& palette_;
  ToolLauncher& launcher_;
  std::uint8_t menu_key_ = 0;
};

}  // namespace quickkeys::launcher
