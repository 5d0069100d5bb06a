// Terminal values as the machine's databases have them, shared by the
// tests of the pure decisions (console/render) and of the reading of the
// environment (console/posix, which also reads the real entries): the
// terminfo flags and colours that the decisions look at, and the C
// locale's codeset.
#pragma once

#include "console/render/render_options.h"

namespace test_support {

using console::TerminalEntry;

constexpr const char* kAsciiCodeset = "ANSI_X3.4-1968";  // the C locale's

constexpr TerminalEntry kNoEntry{};
constexpr TerminalEntry kKitty{true, true, 256, false};        // xterm-kitty: Tc
constexpr TerminalEntry kAlacritty{true, false, 256, true};    // alacritty
constexpr TerminalEntry kDirect{true, true, 0x1000000, true};  // xterm-direct: RGB
constexpr TerminalEntry kXterm256{true, false, 256, true};     // xterm-256color
constexpr TerminalEntry kXterm{true, false, 8, true};          // xterm, putty, linux
constexpr TerminalEntry kScreen{true, false, 8, false};        // screen
constexpr TerminalEntry kScreen256{true, false, 256, false};   // screen-256color, tmux-256color
constexpr TerminalEntry kNoColour{true, false, console::kNoColours, false};  // vt100
constexpr TerminalEntry k88{true, false, 88, true};                          // xterm-88color
constexpr TerminalEntry kAnsi{true, false, 8, false};                        // ansi, pcansi

}  // namespace test_support
