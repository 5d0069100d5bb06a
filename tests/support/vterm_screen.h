// A terminal emulator in memory (libvterm) for tests: feed it the bytes a
// program wrote and ask what a real terminal would show, cell by cell.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;
struct VTermState;

namespace test_support {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

std::string ToString(const Rgb& rgb);  // "(r,g,b)" for failure messages

// What one cell shows. Colours are resolved to RGB: 0-15 through the
// emulator's palette, 16-255 as xterm shows them (libvterm's own cube
// differs); default_* say whether the cell uses the terminal's default,
// *_index is the palette index of an indexed colour (else -1).
struct CellView {
  std::string text;  // UTF-8; "" for a never-written cell
  Rgb foreground;
  Rgb background;
  bool default_foreground = false;
  bool default_background = false;
  int foreground_index = -1;
  int background_index = -1;
  bool blink = false;
  bool bold = false;
};

enum class CursorShape { kBlock, kUnderline, kBarLeft, kUnknown };

// The sixteen PC colours as a VGA shows them, in ANSI index order
// (0 black, 1 red, 2 green, 3 brown, 4 blue, 5 magenta, 6 cyan, 7 grey,
// then the bright ones).
extern const std::array<Rgb, 16> kVgaColoursAnsiOrder;

// What a 256-colour terminal shows for the sixteen default VGA colours in
// PC order (the nearest of the xterm cube and grey ramp), worked out by hand.
extern const std::array<Rgb, 16> kVgaIn256;

// Colour 16-255 of xterm's palette (the 6x6x6 cube, then the grey ramp).
Rgb XtermColour(std::size_t index);

class VtermScreen {
 public:
  explicit VtermScreen(int columns = 80, int rows = 25);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void Feed(std::string_view bytes);

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  void Resize(int columns, int rows);

  // Rows and columns are 1-based. RowText trims trailing blanks.
  std::string RowText(int row) const;
  // All rows joined by "\n", trailing blank rows dropped.
  std::string Text() const;
  CellView Cell(int column, int row) const;

  int CursorColumn() const;
  int CursorRow() const;
  bool cursor_visible() const { return cursor_visible_; }
  CursorShape cursor_shape() const { return cursor_shape_; }
  int bells() const { return bells_; }
  // Lines scrolled off the top, oldest first, trailing blanks trimmed.
  const std::vector<std::string>& scrollback() const { return scrollback_; }

  // The terminal's default colours (a light theme, for instance) and the
  // sixteen ANSI colours of its palette.
  void SetDefaultColours(Rgb foreground, Rgb background);
  void SetAnsiPalette(const std::array<Rgb, 16>& colours);

 private:
  static int OnSetTermProp(int prop, void* value, void* user);
  static int OnBell(void* user);
  static int OnPushLine(int cols, const void* cells, void* user);

  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermState* state_ = nullptr;
  int columns_;
  int rows_;
  bool cursor_visible_ = true;
  CursorShape cursor_shape_ = CursorShape::kBlock;
  int bells_ = 0;
  std::vector<std::string> scrollback_;
};

}  // namespace test_support
