// Arbitrary bytes as a run of screen operations, colour register writes,
// terminal resizes and invalidations, rendered through the terminal
// renderer into libvterm. After every render the terminal must show what
// the model holds in the visible part (the top-left 80 x 25 at most): each
// cell's glyph, colours and blink, no bold, and the cursor where the model
// has it (visible or hidden as last asked).
//
// The first byte chooses the colour depth (or the Linux console, its
// palette and bright colours read as its kernel reads them), the next two
// the terminal's size. A few operations may come before the first clear of the screen
// (the stream placement, only run); then the screen is cleared and every
// render is checked. Each operation is a byte (its low four bits choose it)
// and its argument bytes.
//
// Colours: see CheckColour.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "console/model/attribute.h"
#include "console/model/colour_table.h"
#include "console/model/control_chars.h"
#include "console/model/cp437.h"
#include "console/model/screen.h"
#include "console/platform/terminal.h"
#include "console/render/render_options.h"
#include "console/render/terminal_renderer.h"
#include "tests/support/linux_console.h"
#include "tests/support/vterm_screen.h"

namespace {

using console::ColourDepth;
using console::TerminalSize;
using test_support::Rgb;

constexpr int kMinColumns = 2;
constexpr int kMaxColumns = 140;
constexpr int kMaxRows = 60;
constexpr int kMaxStreamOperations = 8;
constexpr int kGarbagePieces = 12;

enum Operation : std::uint8_t {
  kPutChar = 0,  // 0-4: the commonest
  kSetForeground = 5,
  kSetBackground = 6,
  kSetAttribute = 7,
  kMoveCursor = 8,
  kClearScreen = 9,
  kClearToLineEnd = 10,
  kWriteRegister = 11,
  kResize = 12,
  kInvalidate = 13,
  kCursorVisibility = 14,
  kRender = 15,
};

// What another program may leave on the terminal before an invalidation:
// text, line breaks, colours and renditions, moves, erases, the cursor
// hidden or reshaped.
constexpr std::string_view kGarbage[] = {
    "text",        "\r\n",           "\x1b[0m",          "\x1b[1m",     "\x1b[5m",      "\x1b[7m",
    "\x1b[31;44m", "\x1b[38;5;200m", "\x1b[48;2;9;8;7m", "\x1b[?25l",   "\x1b[?25h",    "\x1b[H",
    "\x1b[2J",     "\x1b[K",         "\x1b[4 q",         "\x1b[10;70H", "\xe2\x96\x88",
};

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  std::uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// The messages on stderr say what went wrong; the abort is the finding,
// written or not.
[[noreturn]] void Fail(const char* what, int column, int row) {
  (void)std::fprintf(stderr, "renderer fuzz: %s at column %d row %d\n", what, column, row);
  std::abort();
}

Rgb ToRgb(console::Rgb8 c) { return Rgb{c.red, c.green, c.blue}; }

struct Run {
  explicit Run(ColourDepth depth, bool linux_console, TerminalSize s)
      : options(Options(depth, linux_console)),
        size(s),
        renderer(options),
        terminal(s.columns, s.rows),
        rendered_size(s) {
    // A light theme, so that a cell left in the terminal's default colours
    // stands out; the ANSI colours as a VGA shows them.
    terminal.SetDefaultColours(Rgb{20, 20, 20}, Rgb{250, 250, 240});
    terminal.SetAnsiPalette(test_support::kVgaColoursAnsiOrder);
    if (linux_console) console_feed = std::make_unique<test_support::LinuxConsoleFeed>(terminal);
  }

  static console::RenderOptions Options(ColourDepth depth, bool linux_console) {
    console::RenderOptions o;
    o.depth = depth;
    o.linux_console = linux_console;
    return o;
  }

  // Colours are shown exactly: in true colour, and through the Linux
  // console's palette.
  bool Exact() const { return options.depth == ColourDepth::kTrueColour || options.linux_console; }

  // Bytes as the terminal reads them.
  void Feed(std::string_view bytes) {
    if (console_feed) {
      console_feed->Feed(bytes);
    } else {
      terminal.Feed(bytes);
    }
  }

  // A resize since the last render that ended at the size of that render
  // (it shrank and grew back, say) leaves the renderer nothing to see; the
  // program repaints after every resize it is told of (Console::Repaint),
  // and so does this run then. A resize to a new size is left to the
  // renderer, as the program's renders before its repaint are.
  void Render(bool place_cursor = false) {
    if (place_cursor) renderer.PlaceCursor();
    placed = place_cursor;
    if (resized && size.columns == rendered_size.columns && size.rows == rendered_size.rows) {
      renderer.Invalidate();
    }
    std::string out;
    std::vector<console::ScreenEvent> events;
    screen.TakeEvents(events);
    renderer.Render(screen, events, colours, size, out);
    Feed(out);
    resized = false;
    rendered_size = size;
  }

  // A cell of text colour c shows, in true colour and on the Linux
  // console, its colour table value exactly. With fewer colours it shows the nearest the terminal
  // has: with 16, one of the terminal's palette (the VGA colours here), and a VGA colour itself;
  // with 256, any. Either way, cells of one colour show one colour.
  void CheckColour(std::uint8_t c, const Rgb& shown, std::map<std::tuple<int, int, int>, Rgb>& seen,
                   int column, int row) const {
    const Rgb model = ToRgb(colours.Shown(c));
    if (Exact()) {
      if (!(shown == model)) {
        (void)std::fprintf(stderr, "renderer fuzz: colour %s shown as %s\n",
                           test_support::ToString(model).c_str(),
                           test_support::ToString(shown).c_str());
        Fail("wrong colour", column, row);
      }
      return;
    }
    if (options.depth == ColourDepth::k16) {
      bool in_palette = false;
      for (const Rgb& vga : test_support::kVgaColoursAnsiOrder) {
        if (model == vga && !(shown == vga)) Fail("a VGA colour shown otherwise", column, row);
        in_palette = in_palette || shown == vga;
      }
      if (!in_palette) Fail("a colour outside the 16", column, row);
    }
    const auto key = std::make_tuple(int{model.red}, int{model.green}, int{model.blue});
    const auto [it, fresh] = seen.emplace(key, shown);
    if (!fresh && !(it->second == shown)) {
      (void)std::fprintf(stderr, "renderer fuzz: colour %s shown as %s and as %s\n",
                         test_support::ToString(model).c_str(),
                         test_support::ToString(it->second).c_str(),
                         test_support::ToString(shown).c_str());
      Fail("one colour shown two ways", column, row);
    }
  }

  // Every visible cell as the model has it, as far as it can be seen: a
  // blank (space, 0 or 0xFF) and a glyph drawn in its background's colour
  // show the background alone, whatever their foreground and blink. The
  // cursor is checked where it can be seen, or where it was placed.
  void CheckShowsModel() const {
    const int columns = size.VisibleColumns();
    const int rows = size.VisibleRows();
    std::map<std::tuple<int, int, int>, Rgb> seen;
    for (int row = 1; row <= rows; ++row) {
      for (int column = 1; column <= columns; ++column) {
        const console::Cell& want = screen.cell(column, row);
        const test_support::CellView got = terminal.Cell(column, row);
        CheckColour(console::BackgroundOf(want.attr), got.background, seen, column, row);
        const bool got_blank = got.text.empty() || got.text == " " || got.text == "\u00a0" ||
                               got.foreground == got.background;
        if (IsBlankGlyph(want.ch) || SameShown(want.attr, seen)) {
          if (!got_blank) Fail("a blank shows a glyph", column, row);
          continue;
        }
        if (got_blank && !Exact() && !Seen(console::ForegroundOf(want.attr), seen)) {
          continue;  // its foreground may show as its background does
        }
        if (got.text != console::Cp437Utf8(want.ch)) Fail("wrong glyph", column, row);
        CheckColour(console::ForegroundOf(want.attr), got.foreground, seen, column, row);
        if (got.blink != console::BlinkOf(want.attr)) Fail("wrong blink", column, row);
        if (got.bold) Fail("bold", column, row);
      }
    }
    if (visibility_set && terminal.cursor_visible() != visible) {
      Fail("cursor visibility", terminal.CursorColumn(), terminal.CursorRow());
    }
    if (!terminal.cursor_visible() && !placed) return;  // a hidden cursor is not seen
    const int cursor_column = std::min<int>(screen.CursorColumn(), columns);
    const int cursor_row = std::min<int>(screen.CursorRow(), rows);
    if (terminal.CursorColumn() != cursor_column || terminal.CursorRow() != cursor_row) {
      Fail("cursor elsewhere", terminal.CursorColumn(), terminal.CursorRow());
    }
  }

  static bool IsBlankGlyph(std::uint8_t ch) {
    return ch == console::kSpace || ch == 0 || ch == 0xFF;
  }

  bool Seen(std::uint8_t c, const std::map<std::tuple<int, int, int>, Rgb>& seen) const {
    const Rgb model = ToRgb(colours.Shown(c));
    return seen.count(std::make_tuple(int{model.red}, int{model.green}, int{model.blue})) != 0;
  }

  // The cell's foreground shows as its background does: the same colour
  // table value, or (with fewer colours) both already seen as one colour.
  bool SameShown(console::Attribute attr,
                 const std::map<std::tuple<int, int, int>, Rgb>& seen) const {
    const Rgb fg = ToRgb(colours.Shown(console::ForegroundOf(attr)));
    const Rgb bg = ToRgb(colours.Shown(console::BackgroundOf(attr)));
    if (fg == bg) return true;
    if (Exact()) return false;
    const auto f = seen.find(std::make_tuple(int{fg.red}, int{fg.green}, int{fg.blue}));
    const auto b = seen.find(std::make_tuple(int{bg.red}, int{bg.green}, int{bg.blue}));
    return f != seen.end() && b != seen.end() && f->second == b->second;
  }

  void SetVisible(bool v) {
    renderer.SetCursorVisible(v);
    visibility_set = true;
    visible = v;
  }

  console::RenderOptions options;
  TerminalSize size;
  console::Screen screen;
  console::ColourTable colours;
  console::TerminalRenderer renderer;
  test_support::VtermScreen terminal;
  std::unique_ptr<test_support::LinuxConsoleFeed> console_feed;  // on the Linux console
  bool visibility_set = false;
  bool visible = true;
  bool resized = false;
  bool placed = false;  // the last render was asked to place the cursor
  TerminalSize rendered_size;
};

// At least two columns: on a terminal one column wide, writing its only
// column leaves the wrap pending, and the carriage return the renderer then
// sends does not move the cursor; libvterm cancels a pending wrap only when
// the cursor moves, so the next glyph wraps there.
TerminalSize SizeFrom(std::uint8_t columns, std::uint8_t rows) {
  return TerminalSize{kMinColumns + columns % (kMaxColumns - kMinColumns + 1), 1 + rows % kMaxRows};
}

void Apply(Run& run, Input& in, std::uint8_t op) {
  switch (op & 0x0F) {
    case kSetForeground:
      run.screen.SetForeground(in.Next());
      break;
    case kSetBackground:
      run.screen.SetBackground(in.Next());
      break;
    case kSetAttribute:
      run.screen.set_attribute(in.Next());
      break;
    case kMoveCursor: {
      const std::uint8_t column = in.Next();
      run.screen.MoveCursor(column, in.Next());
      break;
    }
    case kClearScreen:
      run.screen.ClearScreen();
      break;
    case kClearToLineEnd:
      run.screen.ClearToLineEnd();
      break;
    case kWriteRegister: {
      const std::uint8_t index = in.Next();
      const std::uint8_t red = in.Next();
      const std::uint8_t green = in.Next();
      run.colours.Write(index, console::Rgb6{red, green, in.Next()});
      break;
    }
    case kResize: {
      const std::uint8_t columns = in.Next();
      run.size = SizeFrom(columns, in.Next());
      const int cursor_column = std::min(run.terminal.CursorColumn(), run.size.columns);
      const int cursor_row = std::min(run.terminal.CursorRow(), run.size.rows);
      run.terminal.Resize(run.size.columns, run.size.rows);
      run.resized = true;
      // A terminal keeps its cursor inside when it shrinks; libvterm 0.1
      // may leave it outside, and an erase there then crashes it.
      run.terminal.Feed("\x1b[" + std::to_string(cursor_row) + ";" + std::to_string(cursor_column) +
                        "H");
      break;
    }
    case kInvalidate: {
      std::string garbage;
      for (int i = 0; i < kGarbagePieces && !in.empty(); ++i) {
        garbage += kGarbage[in.Next() % std::size(kGarbage)];
      }
      run.Feed(garbage);
      run.renderer.Invalidate();
      break;
    }
    case kCursorVisibility:
      run.SetVisible((in.Next() & 1) != 0);
      break;
    case kRender:
      break;
    default:
      run.screen.PutChar(in.Next());
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  constexpr struct {
    ColourDepth depth;
    bool linux_console;
  } kDepths[] = {{ColourDepth::kTrueColour, false},
                 {ColourDepth::k256, false},
                 {ColourDepth::k16, false},
                 {ColourDepth::k16, true}};
  const auto& depth = kDepths[in.Next() % std::size(kDepths)];
  const std::uint8_t columns = in.Next();
  Run run(depth.depth, depth.linux_console, SizeFrom(columns, in.Next()));

  // Before the first clear the output is a stream at the terminal's
  // cursor: run, not compared.
  const int stream_operations = in.Next() % kMaxStreamOperations;
  for (int i = 0; i < stream_operations && !in.empty(); ++i) {
    const std::uint8_t op = in.Next();
    if ((op & 0x0F) == kClearScreen || (op & 0x0F) == kResize || (op & 0x0F) == kInvalidate) {
      continue;
    }
    Apply(run, in, op);
    if ((op & 0x0F) == kRender) run.Render();
  }
  run.screen.ClearScreen();
  run.Render(true);
  run.CheckShowsModel();

  while (!in.empty()) {
    const std::uint8_t op = in.Next();
    Apply(run, in, op);
    if ((op & 0x0F) == kRender) {
      run.Render((op & 0x10) != 0);
      run.CheckShowsModel();
    }
  }
  run.Render();
  run.CheckShowsModel();
  return 0;
}
