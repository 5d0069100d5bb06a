// Brings the real terminal in line with the screen model. It remembers
// what the terminal shows (cells with their shown colours, cursor, the
// colours and modes last sent) and produces the fewest bytes that make the
// terminal show what the model holds.
//
// Until the first clear of the screen, output is a stream that continues
// at the terminal's cursor and scrolls like any command's output; from the
// first clear on, the 80 x 25 screen is the top-left corner of the terminal
// and is kept by difference.
//
// Every cell is drawn in explicit colours from the emulated colour table
// (never the terminal's defaults), as true colour, the nearest of xterm's
// 256 colours, or the nearest of the 16 VGA colours. A cell's byte is shown
// as its code page 437 glyph; no byte of a cell ever reaches the terminal
// as a control. Without escapes (no terminal) the output is plain text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/colour_table.h"
#include "console/render_options.h"
#include "console/screen.h"
#include "console/terminal.h"

namespace console {

class TerminalRenderer {
 public:
  explicit TerminalRenderer(const RenderOptions& options);

  // Appends to out the bytes that bring the terminal in line with the
  // screen (its cells, cursor and journal of events, which it consumes) and
  // the colour table; size is the terminal's present size.
  void Render(Screen& screen, const ColourTable& colours, TerminalSize size, std::string& out);

  // The terminal may show anything now (a child ran, or it was resized):
  // the next render repaints from scratch and resets what it needs.
  void Invalidate();

  // Cursor visibility and shape, sent with the next render.
  void SetCursorVisible(bool visible);

  // What puts back the terminal's own state that the renderer has changed
  // so far, for the moment the program leaves the terminal (its end, a
  // child's run, a stop): the default rendition once colours were sent,
  // the cursor shown if it was ever hidden, the terminal's default cursor
  // shape if one was set. Empty when nothing was changed. The cells and
  // the cursor's position stay as drawn.
  std::string RestoreSequence() const;

  const RenderOptions& options() const { return options_; }

 private:
  // A colour as the terminal is given it: 0xRRGGBB with kTrueColourTag in
  // true-colour mode, an xterm index 0-255, or a PC colour number 0-15.
  using ColourCode = std::uint32_t;

  // The drawing colours of the terminal (SGR state) or of a cell.
  struct Pen {
    ColourCode foreground = 0;
    ColourCode background = 0;
    bool blink = false;
    friend bool operator==(const Pen&, const Pen&) = default;
  };

  // What one cell of the terminal shows; known is false where the
  // terminal may show anything.
  struct ShownCell {
    std::uint8_t glyph = kSpace;  // the code page 437 byte, 0 taken as space
    Pen pen;
    bool known = false;
    friend bool operator==(const ShownCell&, const ShownCell&) = default;
  };

  enum class Placement { kStream, kScreen };
  enum class Visibility : std::uint8_t { kUnset, kHidden, kShown };

  void RenderPlain(const std::vector<ScreenEvent>& events, std::string& out) const;
  // Renders events from first as a stream; returns the index of the first
  // clear of the screen (or events.size()).
  std::size_t RenderStream(const std::vector<ScreenEvent>& events, std::string& out);
  void StreamMove(int column, int row, std::string& out);
  // clear: the last clear of the screen among the events, if any.
  void RenderScreen(const Screen& screen, const ScreenEvent* clear, TerminalSize size,
                    std::string& out);
  // Brings the visible cells in line with wanted_.
  void Repaint(int visible_columns, int visible_rows, TerminalSize size, std::string& out);
  void RepaintRow(int row, int visible_columns, TerminalSize size, std::string& out);
  // Repaints the changed cells grouped by their colours instead of row by
  // row: one colour change per group, a cursor move per run. A palette
  // change that recolours words all over the screen costs less this way.
  void RepaintByPen(int visible_columns, int visible_rows, TerminalSize size, std::string& out);
  // Resets the modes the screen relies on and blanks the whole terminal.
  void StartScreen(const Screen& screen, std::string& out);
  void EraseDisplay(const Pen& pen, std::string& out);

  void ComputeColourCodes(const ColourTable& colours);
  ColourCode CodeOf(Rgb8 rgb) const;
  Pen PenOf(Attribute attribute) const;
  ShownCell Wanted(const Cell& cell) const;

  void AppendColour(ColourCode code, bool foreground, std::string& out) const;
  void SetPen(const Pen& pen, std::string& out);
  // The SGR sequence from pen *from (nullptr: unknown) to pen to.
  void AppendPenChange(const Pen* from, const Pen& to, std::string& out) const;
  void AppendGlyph(std::uint8_t ch, std::string& out) const;
  // Puts the terminal's cursor at column/row by the shortest sequence.
  void MoveTo(int column, int row, std::string& out);
  std::string MoveSequence(int column, int row) const;
  // Writes one cell's glyph at the cursor, which stands on it.
  void WriteCell(const ShownCell& cell, int column, int row, TerminalSize size, std::string& out);
  void SendVisibility(bool before_drawing, std::string& out);

  ShownCell& shown(int column, int row) { return shown_[(row - 1) * kColumns + (column - 1)]; }
  const ShownCell& shown(int column, int row) const {
    return shown_[(row - 1) * kColumns + (column - 1)];
  }
  // What the cell should show, as Wanted gives it for the model's cell.
  const ShownCell& wanted(int column, int row) const {
    return wanted_[(row - 1) * kColumns + (column - 1)];
  }

  // What the terminal shows, saved so that two ways of repainting can be
  // tried and the shorter kept.
  struct Snapshot {
    std::array<ShownCell, kColumns * kRows> shown;
    bool cursor_known;
    int cursor_column;
    int cursor_row;
    bool pending_wrap;
    bool pen_known;
    Pen pen;
  };
  void Save(Snapshot& snapshot) const;
  void Restore(const Snapshot& snapshot);

  RenderOptions options_;
  Placement placement_ = Placement::kStream;
  bool invalid_ = false;        // Invalidate was called: repaint all in screen mode
  TerminalSize screen_size_{};  // the terminal's size at the last screen render
  std::array<ShownCell, kColumns * kRows> shown_{};
  std::array<ShownCell, kColumns * kRows> wanted_{};  // of the render under way
  std::array<ColourCode, 16> colour_codes_{};

  // The terminal's cursor; pending_wrap_: it wrote into its last column
  // and the next glyph would wrap first.
  bool cursor_known_ = false;
  int cursor_column_ = 1;
  int cursor_row_ = 1;
  bool pending_wrap_ = false;

  bool pen_known_ = false;
  Pen pen_;

  Visibility wanted_visibility_ = Visibility::kUnset;
  Visibility sent_visibility_ = Visibility::kUnset;

  // What the renderer has changed on the terminal since its start.
  bool sent_rendition_ = false;  // an SGR sequence
  bool hid_cursor_ = false;      // DECTCEM off
  bool set_shape_ = false;       // DECSCUSR

  // The model's cursor as the stream has followed it.
  int stream_column_ = 1;
  int stream_row_ = 1;
};

}  // namespace console
