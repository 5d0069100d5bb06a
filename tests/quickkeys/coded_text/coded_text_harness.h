// A fresh colour-code writer on the pure screen model, and the expected screen of a
// case written as runs of text: every cell not in a run must be a blank in
// the case's blank attribute.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/platform/terminal.h"
#include "console/posix/posix_signal_flags.h"
#include "console/render/render_options.h"
#include "quickkeys/coded_text/ansi_interpreter.h"
#include "quickkeys/coded_text/coded_writer.h"
#include "tests/doubles/null_terminal.h"

namespace quickkeys::coded_text::testing {

inline constexpr console::Attribute kPlain = console::kLightGreyOnBlack;

struct CodedTextHarness {
  test_doubles::NullTerminal terminal;
  console::PosixSignalFlags signal_flags;
  console::Console console{terminal, console::RenderOptions{}, signal_flags};
  AnsiInterpreter interpreter{console};
  CodedWriter writer{console, interpreter};
};

// Characters written from (column, row) on, all in one attribute, in the
// notation of Decode; a run may go on past column 80 into the next row.
struct TextRun {
  int column;
  int row;
  std::string text;
  console::Attribute attr;
};

struct Position {
  int column = 1;
  int row = 1;
  friend bool operator==(const Position&, const Position&) = default;
};

inline Position CursorOf(const console::Console& c) { return {c.CursorColumn(), c.CursorRow()}; }

inline std::string Describe(const console::Cell& cell) {
  char text[32];
  std::snprintf(text, sizeof text, "'%c' (0x%02X) attr 0x%02X",
                cell.ch >= 0x20 && cell.ch < 0x7F ? cell.ch : '?', cell.ch, cell.attr);
  return text;
}

// The cases' notation for control characters: {ESC}, {CR}, {FF}, {TAB},
// {SO} stand for the byte; everything else is taken as it stands.
inline std::string Decode(std::string_view text) {
  static constexpr struct {
    std::string_view name;
    char byte;
  } kNames[] = {{"{ESC}", 0x1B}, {"{CR}", 0x0D}, {"{FF}", 0x0C}, {"{TAB}", 0x09}, {"{SO}", 0x0E}};
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    bool named = false;
    for (const auto& n : kNames) {
      if (text.substr(i, n.name.size()) == n.name) {
        out.push_back(n.byte);
        i += n.name.size();
        named = true;
        break;
      }
    }
    if (!named) out.push_back(text[i++]);
  }
  return out;
}

// Compares every cell with the runs; reports at most a few differences.
inline void ExpectScreen(const console::Screen& screen, const std::vector<TextRun>& runs,
                         console::Attribute blank) {
  std::vector<console::Cell> expected(console::kColumns * console::kRows,
                                      console::Cell{console::kSpace, blank});
  for (const TextRun& run : runs) {
    int index = (run.row - 1) * console::kColumns + (run.column - 1);
    for (char ch : Decode(run.text)) {
      expected.at(static_cast<std::size_t>(index++)) =
          console::Cell{static_cast<std::uint8_t>(ch), run.attr};
    }
  }
  int reported = 0;
  for (int row = 1; row <= console::kRows; ++row) {
    for (int column = 1; column <= console::kColumns; ++column) {
      const console::Cell& want =
          expected.at(static_cast<std::size_t>((row - 1) * console::kColumns + (column - 1)));
      const console::Cell& got = screen.cell(column, row);
      if (want == got) continue;
      if (++reported > 5) return;
      ADD_FAILURE() << "cell " << column << "," << row << ": got " << Describe(got) << ", want "
                    << Describe(want);
    }
  }
}

constexpr console::Attribute Attr(std::uint8_t fg, std::uint8_t bg = 0, bool blink = false) {
  return console::MakeAttribute(fg, bg, blink);
}

// Puts the cursor and the current attribute where a case starts.
inline void Start(CodedTextHarness& h, Position at, console::Attribute attr) {
  h.console.MoveCursor(static_cast<std::uint8_t>(at.column), static_cast<std::uint8_t>(at.row));
  h.console.SetForeground(
      static_cast<std::uint8_t>(console::ForegroundOf(attr) + (console::BlinkOf(attr) ? 16 : 0)));
  h.console.SetBackground(console::BackgroundOf(attr));
}

// One WriteCoded call for each text, in order.
inline void WriteAll(CodedTextHarness& h, const std::vector<std::string>& calls) {
  for (const std::string& text : calls) h.writer.WriteCoded(console::ShortString(Decode(text)));
}

inline std::string Spaces(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

}  // namespace quickkeys::coded_text::testing
