/*
 * Runs the menu as a loop over one table, kMenuEntries, which supplies the drawn lines, the
 * accepted keys and the commands. Each pass draws, fades in, waits for a key and looks up its
 * command. A command goes to the launcher and the loop starts again; an empty one ends it.
 */
#include "quickkeys/launcher/main_menu.h"

#include "quickkeys/coded_text/centring.h"
#include "quickkeys/effects/cursor.h"
#include "quickkeys/launcher/fade_timing.h"
#include "quickkeys/launcher/hotkey_prompt.h"

namespace quickkeys::launcher {

// Table order gives "USMCQ", so moving another entry to the front changes what Enter starts.
console::ShortString MenuKeySet() {
  console::ShortString keys;
  for (const MenuEntry& entry : kMenuEntries) keys.push_back(entry.key);
  return keys;
}

std::string_view ToolCommandFor(std::uint8_t key) {
  for (const MenuEntry& entry : kMenuEntries) {
    // An exact comparison: 'u' would find nothing, but the prompt stores upper case.
    if (entry.key == key) return entry.command;
  }
  return {};
}

MainMenu::MainMenu(console::Console& console, coded_text::CodedWriter& writer,
                   console::Keyboard& keyboard, effects::Palette& palette, ToolLauncher& launcher)
    : console_(console),
      writer_(writer),
      keyboard_(keyboard),
      palette_(palette),
      launcher_(launcher) {}

void MainMenu::DrawMenu() {
  // A tool that ran before may have shown the cursor.
  effects::HideCursor(console_);
  // Background black, clear (the cursor goes to row 3), background red.
  writer_.WriteCoded(console::ShortString("`r0`c`r4") +
                     coded_text::CenterCoded(kMenuTitle, kTitleWidth) +
                     console::ShortString("`\\"));
  writer_.WriteCodedLn(console::ShortString("`r4") +
                       coded_text::CenterCoded(kMenuVersion, kVersionWidth) +
                       console::ShortString("`r0"));
  writer_.WriteCodedLn(console::ShortString());
  for (const MenuEntry& entry : kMenuEntries) {
    if (entry.command.empty()) console_.NewLine();
    writer_.WriteCodedLn(console::ShortString(entry.line));
  }
  writer_.WriteCodedLn(console::ShortString(kMenuPrompt));
}

void MainMenu::RunMainMenu() {
  for (;;) {
    DrawMenu();
    // Scales the colours saved by the last FadeOut, so one must have run before the first pass;
    // with nothing saved the menu would stay black.
    palette_.FadeIn(kFadeStepMs);
    PromptHotkey(keyboard_, menu_key_, MenuKeySet());
    const std::string_view command = ToolCommandFor(menu_key_);
    // The prompt accepts only keys of the table, so an empty command here means Q.
    if (command.empty()) return;
    launcher_.RunLocalTool(console::ShortString(command));
  }
}

}  // namespace quickkeys::launcher
