/*
 * Turns golden screen text into cells, writes a screen model out in the same text form, and
 * compares golden cells with a model or a terminal. Parse fills one flat array of cells in three
 * passes, one per grid, and Load wraps it with file handling. Both comparisons walk the cells row
 * by row and hand each mismatch to a Differences object, whose Result becomes the gtest outcome
 * once the walk is over. Parser and writer share kGridNames, which keeps their grids in the same
 * order.
 */
#include "tests/support/golden_screen.h"

#include <array>
#include <sstream>
#include <stdexcept>

#include "console/model/attribute.h"
#include "console/model/colour_order.h"
#include "console/model/cp437.h"
#include "tests/support/scratch_dir.h"

namespace test_support {

namespace {

constexpr char kBar = '|';
constexpr char kUnchecked = '.';
// The position counts, not only the name: Parse and GoldenText take index 0 as glyphs, 1 as
// foregrounds and 2 as backgrounds, so a new order here needs changes in both.
constexpr std::array<std::string_view, 3> kGridNames = {"text", "foreground", "background"};
constexpr std::string_view kHexDigits = "0123456789ABCDEF";
// Differences listed in a failure message before the rest is left out.
constexpr int kMostDifferencesShown = 8;

// The UTF-8 characters of s, one string each.
std::vector<std::string> SplitCharacters(std::string_view s) {
  std::vector<std::string> characters;
  for (std::size_t i = 0; i < s.size();) {
    const auto lead = static_cast<unsigned char>(s[i]);
    // The lead byte alone tells the length: below 0x80 one byte, below 0xE0 two, below 0xF0 three,
    // else four. A shade block, E2 96 91, is therefore one string of three bytes. substr stops at
    // the end of s if the last character is cut short.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    characters.emplace_back(s.substr(i, length));
    i += length;
  }
  return characters;
}

// A colour grid's cell: a hexadecimal digit, or '.' (-1).
int ColourOf(const std::string& cell, const std::string& where) {
  if (cell.size() == 1 && cell[0] == kUnchecked) return -1;
  // The position found is the colour itself, so "B" gives 11. Lower-case digits are not in the
  // table, and a cell of several bytes is turned into npos here, so both end in the exception
  // below.
  const std::size_t at = cell.size() == 1 ? kHexDigits.find(cell[0]) : std::string_view::npos;
  if (at == std::string_view::npos) throw std::runtime_error(where + ": colour \"" + cell + "\"");
  return static_cast<int>(at);
}

// The inverse of ColourOf: -1 becomes '.', 11 becomes 'B'. Colours above 15 have no digit and must
// not be passed.
char DigitOf(int colour) {
  return colour < 0 ? kUnchecked : kHexDigits[static_cast<std::size_t>(colour)];
}

// "foreground 3, expected 4": a colour that differs from the golden one.
// Built piece by piece: "literal" + std::string trips GCC 12's -Wrestrict
// on 32-bit targets (a false warning).
std::string ColourMismatch(std::string_view which, int shown, int expected) {
  std::string text(which);
  text += ' ';
  text += DigitOf(shown);
  text += ", expected ";
  text += DigitOf(expected);
  return text;
}

// Golden digits are PC colours, but the table is indexed in ANSI order, so the number is converted
// first: PC red, 4, is ANSI 1.
Rgb ShownColour(int pc_colour) {
  return kVgaColoursAnsiOrder[console::SwapColourOrder(static_cast<std::uint8_t>(pc_colour))];
}

// Collects the differences of a comparison and makes its result.
class Differences {
 public:
  void Add(int column, int row, const std::string& what) {
    // The count goes on after the listing stops, so the message gives the full total: with 20
    // differences, 8 are listed, "..." follows and the heading says 20.
    if (++count_ <= kMostDifferencesShown) {
      text_ << "\n  cell " << column << "," << row << ": " << what;
    }
  }
  ::testing::AssertionResult Result(const std::string& shown) const {
    if (count_ == 0) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << count_ << " cells differ:" << text_.str();
    if (count_ > kMostDifferencesShown) failure << "\n  ...";
    return failure << "\nshown:\n" << shown;
  }

 private:
  int count_ = 0;
  std::ostringstream text_;
};

}  // namespace

GoldenScreen GoldenScreen::Parse(std::string_view text) {
  std::vector<std::string> lines;
  std::istringstream in{std::string(text)};
  for (std::string line; std::getline(in, line);) {
    // Comments and empty lines go before anything is counted, so they may stand anywhere, even
    // between rows. A row starts with a bar, so a '#' in its first cell is not taken for a
    // comment.
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  }
  GoldenScreen golden;
  std::size_t at = 0;
  for (std::size_t grid = 0; grid < kGridNames.size(); ++grid) {
    const std::string name(kGridNames[grid]);
    // The name must stand exactly here. A grid with a row too many also fails at this point, since
    // its 26th row is found where the next name should be.
    if (at >= lines.size() || lines[at] != name) {
      throw std::runtime_error("golden screen: no " + name + " grid where expected");
    }
    ++at;
    for (int row = 1; row <= kRows; ++row, ++at) {
      const std::string where = "golden screen: " + name + " row " + std::to_string(row);
      if (at >= lines.size()) throw std::runtime_error(where + " is missing");
      const std::string& line = lines[at];
      // The length test comes first because a lone "|" is both front and back, and the size less
      // two would then wrap round.
      if (line.size() < 2 || line.front() != kBar || line.back() != kBar) {
        throw std::runtime_error(where + " is not between bars");
      }
      const std::vector<std::string> cells =
          SplitCharacters(std::string_view(line).substr(1, line.size() - 2));
      // The width is counted in characters, not bytes, since most line and block glyphs take three
      // bytes in UTF-8.
      if (cells.size() != kColumns) {
        throw std::runtime_error(where + " has " + std::to_string(cells.size()) + " cells");
      }
      for (int column = 1; column <= kColumns; ++column) {
        // Row-major order from 1-based positions: column 1 of row 1 is index 0, column 80 of row
        // 25 is 24 * 80 + 79 = 1999, the last one.
        GoldenCell& cell =
            golden.cells_[static_cast<std::size_t>((row - 1) * kColumns + column - 1)];
        const std::string& c = cells[static_cast<std::size_t>(column - 1)];
        if (grid == 0) {
          cell.glyph = c;
          continue;
        }
        const int colour = ColourOf(c, where);
        if (grid == 1) {
          cell.foreground = colour;
        } else {
          cell.background = colour;
        }
      }
    }
  }
  // The last grid has no following name to catch a surplus row, so leftovers are refused here.
  if (at != lines.size()) throw std::runtime_error("golden screen: lines after the last grid");
  return golden;
}

GoldenScreen GoldenScreen::Load(const std::string& path) {
  if (!FileExists(path)) throw std::runtime_error("no golden screen " + path);
  try {
    return Parse(ReadFile(path));
  } catch (const std::runtime_error& e) {
    // Parse knows only the grid and the row, so the path is put in front of its message.
    throw std::runtime_error(path + ": " + e.what());
  }
}

const GoldenCell& GoldenScreen::cell(int column, int row) const {
  // at() checks the combined index only: column 0 of row 1 throws std::out_of_range, but column 81
  // of row 1 is column 1 of row 2. Callers keep to 1-80 and 1-25.
  return cells_.at(static_cast<std::size_t>((row - 1) * kColumns + column - 1));
}

std::string GoldenText(const console::Screen& screen) {
  std::string out;
  for (std::size_t grid = 0; grid < kGridNames.size(); ++grid) {
    out += std::string(kGridNames[grid]) + "\n";
    for (int row = 1; row <= GoldenScreen::kRows; ++row) {
      out += kBar;
      for (int column = 1; column <= GoldenScreen::kColumns; ++column) {
        const console::Cell& cell = screen.cell(column, row);
        if (grid == 0) {
          out += console::Cp437Utf8(cell.ch);
        } else {
          out += DigitOf(grid == 1 ? console::ForegroundOf(cell.attr)
                                   : console::BackgroundOf(cell.attr));
        }
      }
      out += std::string(1, kBar) + "\n";
    }
  }
  return out;
}

::testing::AssertionResult ModelShows(const console::Screen& screen, const GoldenScreen& golden) {
  // Glyph, foreground and background are checked apart, so one cell can add up to three entries.
  Differences differences;
  for (int row = 1; row <= GoldenScreen::kRows; ++row) {
    for (int column = 1; column <= GoldenScreen::kColumns; ++column) {
      const GoldenCell& want = golden.cell(column, row);
      const console::Cell& cell = screen.cell(column, row);
      const std::string glyph(console::Cp437Utf8(cell.ch));
      const int foreground = console::ForegroundOf(cell.attr);
      const int background = console::BackgroundOf(cell.attr);
      if (glyph != want.glyph) {
        differences.Add(column, row, "\"" + glyph + "\", expected \"" + want.glyph + "\"");
      }
      if (want.foreground >= 0 && foreground != want.foreground) {
        differences.Add(column, row, ColourMismatch("foreground", foreground, want.foreground));
      }
      if (want.background >= 0 && background != want.background) {
        differences.Add(column, row, ColourMismatch("background", background, want.background));
      }
    }
  }
  return differences.Result(GoldenText(screen));
}

::testing::AssertionResult TerminalShows(const VtermScreen& screen, const GoldenScreen& golden) {
  return TerminalShows(screen, golden, ShownColour);
}

::testing::AssertionResult TerminalShows(const VtermScreen& screen, const GoldenScreen& golden,
                                         const ShownColourOf& shown_colour) {
  Differences differences;
  for (int row = 1; row <= GoldenScreen::kRows; ++row) {
    for (int column = 1; column <= GoldenScreen::kColumns; ++column) {
      const GoldenCell& want = golden.cell(column, row);
      const CellView cell = screen.Cell(column, row);
      // A cell without text counts as a space, so that it matches a blank in the golden text.
      const std::string glyph = cell.text.empty() ? " " : cell.text;
      if (glyph != want.glyph) {
        differences.Add(column, row, "\"" + glyph + "\", expected \"" + want.glyph + "\"");
      }
      // The glyph shown decides, not the one wanted: a blank where a letter was expected is
      // reported once, as a wrong glyph, without a second entry for its foreground.
      if (want.foreground >= 0 && glyph != " " &&
          cell.foreground != shown_colour(want.foreground)) {
        differences.Add(column, row,
                        "foreground " + ToString(cell.foreground) + ", expected " +
                            ToString(shown_colour(want.foreground)));
      }
      if (want.background >= 0 && cell.background != shown_colour(want.background)) {
        differences.Add(column, row,
                        "background " + ToString(cell.background) + ", expected " +
                            ToString(shown_colour(want.background)));
      }
    }
  }
  return differences.Result(screen.Text());
}

}  // namespace test_support
