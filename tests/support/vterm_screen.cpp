/*
 * Interprets terminal output with libvterm and answers questions about the resulting screen. Feed
 * drives the emulator, which calls back synchronously into the static handlers; these recover the
 * object from the user pointer and update cursor properties, the bell count and the scrollback.
 * The text, cell and cursor queries instead read libvterm's current state on demand, so they
 * reflect the bytes fed so far. Callers count rows and columns from 1, libvterm from 0, and the
 * conversion happens in each query.
 */
#include "tests/support/vterm_screen.h"

#include <vterm.h>

#include <cstdio>
#include <stdexcept>

namespace test_support {

namespace {

// Picks the sequence length by the size of cp: 0xE9 becomes C3 A9, and 0x2588 becomes E2 96 88.
// The value is not checked for being a valid code point.
void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string CellText(const VTermScreenCell& cell) {
  std::string text;
  // A cell holds a base character and its combining marks, ended by 0 unless the array is full,
  // hence both conditions.
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
    AppendUtf8(text, cell.chars[i]);
  }
  return text;
}

// A never-written cell counts as a blank.
void AppendCellText(std::string& line, const VTermScreenCell& cell) {
  // The space keeps later glyphs in their columns; CellText returns an empty string here instead,
  // so that Cell can tell the two apart.
  if (cell.chars[0] == 0) {
    line.push_back(' ');
    return;
  }
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
    AppendUtf8(line, cell.chars[i]);
  }
}

VTermColor ToVterm(Rgb c) {
  VTermColor v;
  vterm_color_rgb(&v, c.red, c.green, c.blue);
  return v;
}

// Only the characters count: trailing spaces go even when their cells have a coloured background.
void TrimRight(std::string& s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
}

}  // namespace

// clang-format off
const std::array<Rgb, 16> kVgaColoursAnsiOrder = {{
    {0, 0, 0}, {170, 0, 0}, {0, 170, 0}, {170, 85, 0},
    {0, 0, 170}, {170, 0, 170}, {0, 170, 170}, {170, 170, 170},
    {85, 85, 85}, {255, 85, 85}, {85, 255, 85}, {255, 255, 85},
    {85, 85, 255}, {255, 85, 255}, {85, 255, 255}, {255, 255, 255},
}};
// clang-format on

// clang-format off
const std::array<Rgb, 16> kVgaIn256 = {{
    {0, 0, 0}, {0, 0, 175}, {0, 175, 0}, {0, 175, 175},
    {175, 0, 0}, {175, 0, 175}, {175, 95, 0}, {168, 168, 168},
    {88, 88, 88}, {95, 95, 255}, {95, 255, 95}, {95, 255, 255},
    {255, 95, 95}, {255, 95, 255}, {255, 255, 95}, {255, 255, 255},
}};
// clang-format on

Rgb XtermColour(std::size_t index) {
  static constexpr std::array<std::uint8_t, 6> kLevels = {0, 95, 135, 175, 215, 255};
  if (index < 232) {
    // The index must be at least 16, as the subtraction is unsigned. For 130, n is 114, giving
    // levels 3, 1 and 0, so (175,95,0).
    const std::size_t n = index - 16;
    return Rgb{kLevels[n / 36], kLevels[(n / 6) % 6], kLevels[n % 6]};
  }
  // The ramp runs from 8 for index 232 to 238 for 255; index 248 gives 168.
  const auto level = static_cast<std::uint8_t>(8 + 10 * (index - 232));
  return Rgb{level, level, level};
}

std::string ToString(const Rgb& rgb) {
  char text[16];
  // At most "(255,255,255)": it always fits.
  (void)std::snprintf(text, sizeof text, "(%u,%u,%u)", unsigned{rgb.red}, unsigned{rgb.green},
                      unsigned{rgb.blue});
  return text;
}

VtermScreen::VtermScreen(int columns, int rows) : columns_(columns), rows_(rows) {
  // libvterm takes rows before columns, the reverse of this class.
  vt_ = vterm_new(rows, columns);
  if (vt_ == nullptr) throw std::runtime_error("vterm_new failed");
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  state_ = vterm_obtain_state(vt_);
  // Static because libvterm keeps the pointer to this table rather than a copy. The lambdas turn
  // its types into the void pointers of the handlers, which lets the header do without vterm.h.
  static const VTermScreenCallbacks callbacks = {
      nullptr,  // damage
      nullptr,  // moverect
      nullptr,  // movecursor
      [](VTermProp prop, VTermValue* value, void* user) {
        return OnSetTermProp(prop, value, user);
      },
      [](void* user) { return OnBell(user); },
      nullptr,  // resize
      [](int cols, const VTermScreenCell* cells, void* user) {
        return OnPushLine(cols, cells, user);
      },
      nullptr,  // sb_popline
  };
  // libvterm keeps this pointer, so the object must stay at its address. Registration precedes the
  // reset so that properties set by the reset reach OnSetTermProp.
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  vterm_screen_reset(screen_, 1);
}

// Frees the screen and state too, which belong to vt_.
VtermScreen::~VtermScreen() { vterm_free(vt_); }

// An escape sequence may be split between calls, since the parser's state lives in vt_.
void VtermScreen::Feed(std::string_view bytes) {
  if (!bytes.empty()) vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

void VtermScreen::Resize(int columns, int rows) {
  // These bound the loops of RowText and Text, so they must change together with the emulator's
  // size.
  columns_ = columns;
  rows_ = rows;
  vterm_set_size(vt_, rows, columns);
}

int VtermScreen::OnSetTermProp(int prop, void* value, void* user) {
  auto* self = static_cast<VtermScreen*>(user);
  auto* v = static_cast<VTermValue*>(value);
  // The value is a union: the property decides whether boolean or number may be read.
  switch (prop) {
    case VTERM_PROP_CURSORVISIBLE:
      self->cursor_visible_ = v->boolean != 0;
      break;
    case VTERM_PROP_CURSORSHAPE:
      switch (v->number) {
        case VTERM_PROP_CURSORSHAPE_BLOCK:
          self->cursor_shape_ = CursorShape::kBlock;
          break;
        case VTERM_PROP_CURSORSHAPE_UNDERLINE:
          self->cursor_shape_ = CursorShape::kUnderline;
          break;
        case VTERM_PROP_CURSORSHAPE_BAR_LEFT:
          self->cursor_shape_ = CursorShape::kBarLeft;
          break;
        default:
          self->cursor_shape_ = CursorShape::kUnknown;
          break;
      }
      break;
    default:
      break;
  }
  return 1;
}

int VtermScreen::OnBell(void* user) {
  ++static_cast<VtermScreen*>(user)->bells_;
  return 1;
}

// Receives a row as it leaves the top of the screen and stores it as text alone, so its colours
// are lost.
int VtermScreen::OnPushLine(int cols, const void* cells, void* user) {
  auto* self = static_cast<VtermScreen*>(user);
  const auto* c = static_cast<const VTermScreenCell*>(cells);
  std::string line;
  for (int i = 0; i < cols; ++i) {
    AppendCellText(line, c[i]);
  }
  TrimRight(line);
  self->scrollback_.push_back(line);
  return 1;
}

std::string VtermScreen::RowText(int row) const {
  std::string line;
  for (int column = 1; column <= columns_; ++column) {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    if (cell.width == 0) continue;  // the right half of a wide glyph
    AppendCellText(line, cell);
  }
  TrimRight(line);
  return line;
}

std::string VtermScreen::Text() const {
  std::vector<std::string> lines;
  for (int row = 1; row <= rows_; ++row) lines.push_back(RowText(row));
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Blank rows between others survive as empty lines: rows "a", "" and "b" give "a\n\nb",
    // without a final newline.
    if (i > 0) text += "\n";
    text += lines[i];
  }
  return text;
}

CellView VtermScreen::Cell(int column, int row) const {
  VTermScreenCell cell;
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  CellView view;
  view.text = CellText(cell);
  view.default_foreground = VTERM_COLOR_IS_DEFAULT_FG(&cell.fg);
  view.default_background = VTERM_COLOR_IS_DEFAULT_BG(&cell.bg);
  // Takes the colour by value because the conversion rewrites it in place. Index 16 and up
  // bypasses libvterm's palette; 0-15 keeps its index but takes its RGB from the palette
  // SetAnsiPalette changes. A colour that is not indexed leaves index at -1.
  auto resolve = [this](VTermColor c, int& index) {
    constexpr int kFirstExtended = 16;
    if (VTERM_COLOR_IS_INDEXED(&c)) {
      index = c.indexed.idx;
      if (index >= kFirstExtended) return XtermColour(c.indexed.idx);
    }
    vterm_screen_convert_color_to_rgb(screen_, &c);
    return Rgb{c.rgb.red, c.rgb.green, c.rgb.blue};
  };
  view.foreground = resolve(cell.fg, view.foreground_index);
  view.background = resolve(cell.bg, view.background_index);
  view.blink = cell.attrs.blink != 0;
  view.bold = cell.attrs.bold != 0;
  return view;
}

int VtermScreen::CursorColumn() const {
  VTermPos pos;
  vterm_state_get_cursorpos(state_, &pos);
  return pos.col + 1;
}

int VtermScreen::CursorRow() const {
  VTermPos pos;
  vterm_state_get_cursorpos(state_, &pos);
  return pos.row + 1;
}

void VtermScreen::SetDefaultColours(Rgb foreground, Rgb background) {
  const VTermColor fg = ToVterm(foreground);
  const VTermColor bg = ToVterm(background);
  vterm_state_set_default_colors(state_, &fg, &bg);
}

// The position in the array is the palette index, so the colours must come in ANSI order:
// kVgaColoursAnsiOrder fits, kVgaIn256 (PC order) does not.
void VtermScreen::SetAnsiPalette(const std::array<Rgb, 16>& colours) {
  int index = 0;
  for (const Rgb& colour : colours) {
    const VTermColor c = ToVterm(colour);
    vterm_state_set_palette_color(state_, index++, &c);
  }
}

}  // namespace test_support
