/*
 * Compares the visible cells of a terminal with a console model and gathers the differences into
 * one gtest result. For each cell compared, the expected colours come from the caller's mapping of
 * the model's attribute, and the cell is judged as blank or as a glyph. The cursor is compared
 * last, and a single fault of either kind makes the check fail.
 */
#include "tests/support/shows_model.h"

#include <sstream>
#include <string>

#include "console/model/attribute.h"
#include "console/model/cp437.h"

namespace test_support {

namespace {

// Limits the cell faults; a cursor fault can still be added after them.
constexpr int kFaultsShown = 5;
constexpr std::uint8_t kBlankFF = 0xFF;

}  // namespace

::testing::AssertionResult ShowsModel(const console::Screen& model, const VtermScreen& terminal,
                                      console::TerminalSize size, const ExpectedColour& expected) {
  std::ostringstream faults;
  int count = 0;
  const int columns = size.VisibleColumns();
  const int rows = size.VisibleRows();
  for (int row = 1; row <= rows && count < kFaultsShown; ++row) {
    for (int column = 1; column <= columns && count < kFaultsShown; ++column) {
      const console::Cell& want = model.cell(column, row);
      const CellView got = terminal.Cell(column, row);
      const Rgb foreground = expected(console::ForegroundOf(want.attr));
      const Rgb background = expected(console::BackgroundOf(want.attr));
      // Equal colours hide a glyph, so such a cell is held to the blank rule: an 'A' in blue on
      // blue passes as a space on blue.
      const bool blank = want.ch == console::kSpace || want.ch == 0 || want.ch == kBlankFF ||
                         foreground == background;
      const bool shows_blank = got.text.empty() || got.text == " " || got.text == "\u00a0" ||
                               got.foreground == got.background;
      const bool background_ok = got.background == background;
      // A blank cell must still have the right background. A glyph must also match in text,
      // foreground and blink, and must not be bold.
      const bool ok = blank ? shows_blank && background_ok
                            : got.text == console::Cp437Utf8(want.ch) && background_ok &&
                                  got.foreground == foreground &&
                                  got.blink == console::BlinkOf(want.attr) && !got.bold;
      if (ok) continue;
      ++count;
      // The int conversions print the byte and attribute as numbers, not as characters.
      faults << "\n  cell " << column << "," << row << ": want byte " << int{want.ch} << " attr "
             << int{want.attr} << ", shows '" << got.text << "' fg " << ToString(got.foreground)
             << " bg " << ToString(got.background) << " blink " << got.blink;
    }
  }
  // A hidden cursor is not seen.
  if (terminal.cursor_visible()) {
    // The model's cursor may lie outside the visible part: at column 60 with 40 visible columns,
    // it is expected at column 40.
    const int column = std::min<int>(model.CursorColumn(), columns);
    const int row = std::min<int>(model.CursorRow(), rows);
    if (terminal.CursorColumn() != column || terminal.CursorRow() != row) {
      ++count;
      faults << "\n  cursor at " << terminal.CursorColumn() << "," << terminal.CursorRow()
             << ", the model's at " << column << "," << row;
    }
  }
  if (count == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the terminal does not show the model:" << faults.str();
}

}  // namespace test_support
