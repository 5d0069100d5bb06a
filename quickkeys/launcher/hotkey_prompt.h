// The hot-key prompt: waits for one key out of a set, Enter choosing the
// set's first key. Nothing is echoed or drawn.
#pragma once

#include <cstdint>

#include "console/keyboard.h"
#include "console/model/control_chars.h"
#include "console/model/short_string.h"

namespace quickkeys::launcher {

inline constexpr std::uint8_t kEnterKey = console::kCarriageReturn;

// Reads keys until one that, folded to upper case, equals a key of
// key_set (also folded), or Enter; stores the accepted key, upper case, in
// result (Enter stores the set's first key). An extended key's 0 and scan
// code are read as two characters like any other. key_set is never empty.
void PromptHotkey(console::Keyboard& keyboard, std::uint8_t& result,
                  const console::ShortString& key_set);

}  // namespace quickkeys::launcher
