// Brings the real terminal in line with the screen model. It remembers
// what the terminal shows (cells with their shown colours, cursor, the
// colours and modes last sent) and produces the fewest bytes that make the
// terminal show what the model holds.
//
// Until the first clear of the screen, output is a stream that continues
// at the terminal's cursor and scrolls like any command's output
// (stream_placement.h); from the first clear on, the 80 x 25 screen is the
// top-left corner of the terminal and is kept by difference
// (screen_diff.h, repaint_plan.h): after each render the terminal shows
// the model, so a render compares only the rows the events changed, and
// the whole screen after a change of colours, a clear, a scroll, a resize
// or an invalidation.
//
// Every cell is drawn in explicit colours from the emulated colour table
// (never the terminal's defaults), as true colour, the nearest of xterm's
// 256 colours, or the nearest of the 16 VGA colours (colour_encoding.h).
// On the Linux console the cells are drawn in their fixed colour numbers
// instead and the table is shown through the console's palette
// (console_palette.h), as the DOS PC showed it through its DAC. A
// cell's byte is shown as its code page 437 glyph; no byte of a cell ever
// reaches the terminal as a control. Without escapes (no terminal) the
// output is plain text (plain_text.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/model/colour_table.h"
#include "console/model/screen.h"
#include "console/platform/terminal.h"
#include "console/render/colour_encoding.h"
#include "console/render/console_palette.h"
#include "console/render/render_options.h"
#include "console/render/repaint_plan.h"
#include "console/render/stream_placement.h"
#include "console/render/terminal_view.h"

namespace console {

class TerminalRenderer {
 public:
  explicit TerminalRenderer(const RenderOptions& options);

  // Appends to out the bytes that bring the terminal in line with the
  // screen (its cells and cursor), the events that changed it since the
  // last render, and the colour table; size is the terminal's present size.
  void Render(const Screen& screen, const std::vector<ScreenEvent>& events,
              const ColourTable& colours, TerminalSize size, std::string& out);

  // The terminal may show anything now (a child ran, or it was resized):
  // the next render repaints from scratch and resets what it needs.
  void Invalidate();

  // Cursor visibility and shape, sent with the next render.
  void SetCursorVisible(bool visible);
  // A hidden cursor is not moved after every render, only where something
  // is drawn; the next render puts it where the model has it all the same
  // (before a key is read, before the program ends or another one writes).
  void PlaceCursor() { place_cursor_ = true; }

  // The program reads keys: keypad transmit mode (DECCKM and DECKPAM, what
  // xterm-like terminals' smkx sends) and bracketed paste mode are switched
  // on with the next render and again after each Invalidate, where the
  // options allow each.
  void SwitchKeyModesOn() {
    keypad_wanted_ = options_.keypad_transmit;
    paste_wanted_ = options_.bracketed_paste;
  }

  // What puts back the terminal's own state that the renderer has changed
  // so far, for the moment the program leaves the terminal (its end, a
  // child's run, a stop): the default rendition once colours were sent,
  // the cursor shown if it was ever hidden, the terminal's default cursor
  // shape if one was set, keypad transmit mode and bracketed paste mode off
  // if they were switched on, the Linux console's default palette (ESC ] R)
  // once an entry was set.
  // Empty when nothing was changed. The cells and the cursor's position
  // stay as drawn.
  std::string RestoreSequence() const;

  const RenderOptions& options() const { return options_; }
  // What the renderer takes the terminal to show after the last render
  // (with escapes only).
  const TerminalView& view() const { return copies_->view; }

 private:
  enum class Placement { kStream, kScreen };
  enum class Visibility : std::uint8_t { kUnset, kHidden, kShown };

  // The screen mode's render of the events from first on.
  void RenderScreen(const Screen& screen, const std::vector<ScreenEvent>& events, std::size_t first,
                    ViewPainter& painter);
  // Brings rows of the terminal in line with the model; clear: the last
  // clear of the screen among the events, if any.
  void Repaint(const Screen& screen, const ScreenEvent* clear, const RowSet& rows,
               ViewPainter& painter);
  // Resets the modes the screen relies on and blanks the whole terminal.
  void StartScreen(const Screen& screen, ViewPainter& painter);
  void SendVisibility(bool before_drawing, std::string& out);

  RenderOptions options_;
  TerminalEncoding encoding_;
  Placement placement_ = Placement::kStream;
  bool invalid_ = false;        // Invalidate was called: repaint all in screen mode
  TerminalSize screen_size_{};  // the terminal's size at the last screen render
  // What the renderer takes the terminal to show, and the copies a
  // repaint works in: about 240 KB, made only where escapes are sent.
  // Plain text needs none of it, so that a run into a file neither
  // clears nor touches those pages at its start.
  struct ScreenCopies {
    TerminalView view;
    ScreenCells wanted{};  // of the render under way, in the rows it repaints
    RepaintPlanner planner;
    // The repaint after a clear, tried as an erase of the terminal and the rest.
    RepaintPlan kept;
    RepaintPlan erased;
  };
  std::unique_ptr<ScreenCopies> copies_;
  TextColourCodes codes_;
  TextColourCodes shown_codes_;  // the codes the terminal's cells were last drawn in
  ConsolePalette palette_;       // the Linux console's, where options_.linux_console
  StreamPlacement stream_;

  Visibility wanted_visibility_ = Visibility::kUnset;
  Visibility sent_visibility_ = Visibility::kUnset;
  bool place_cursor_ = false;   // PlaceCursor was called
  bool keypad_wanted_ = false;  // SwitchKeyModesOn was called
  bool keypad_sent_ = false;    // since the last Invalidate
  bool paste_wanted_ = false;   // likewise for bracketed paste mode
  bool paste_sent_ = false;

  // What the renderer has changed on the terminal since its start.
  bool sent_rendition_ = false;  // an SGR sequence
  bool hid_cursor_ = false;      // DECTCEM off
  bool set_shape_ = false;       // DECSCUSR
  bool set_keypad_ = false;      // keypad transmit mode on
  bool set_paste_ = false;       // bracketed paste mode on
};

}  // namespace console
