/*
 * Reads one key at a time into the caller's result, which therefore also holds rejected keys until
 * one matches.
 */
#include "quickkeys/launcher/hotkey_prompt.h"

#include "console/model/ascii.h"

namespace quickkeys::launcher {

void PromptHotkey(console::Keyboard& keyboard, std::uint8_t& result,
                  const console::ShortString& key_set) {
  for (;;) {
    result = console::AsciiUpper(keyboard.ReadKeyChar());
    if (result == kEnterKey) {
      // With an empty set, Enter itself stays in result.
      if (!key_set.empty()) result = console::AsciiUpper(key_set[0]);
      return;
    }
    for (std::size_t i = 0; i < key_set.size(); ++i) {
      if (console::AsciiUpper(key_set[i]) == result) return;
    }
  }
}

}  // namespace quickkeys::launcher
