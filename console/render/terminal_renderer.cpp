#include "console/render/terminal_renderer.h"

#include <algorithm>
#include <array>
#include <memory>

#include "console/render/control_sequences.h"
#include "console/render/plain_text.h"
#include "console/render/repaint_plan.h"
#include "console/render/screen_diff.h"

namespace console {

namespace {

RenderOptions Normalised(RenderOptions options) {
  // The Linux console's palette holds 16 colours.
  if (options.linux_console) options.depth = ColourDepth::k16;
  return options;
}

}  // namespace

TerminalRenderer::TerminalRenderer(const RenderOptions& options)
    : options_(Normalised(options)),
      encoding_{options_.depth,
                options_.linux_console ? BrightForeground::kBold : BrightForeground::kAnsi,
                GlyphEncoding(options_.utf8, options_.charset),
                {},
                options_.back_colour_erase} {
  if (options_.linux_console) codes_.SetColourNumbers();
  if (options_.escapes) copies_ = std::make_unique<ScreenCopies>();
}

void TerminalRenderer::Invalidate() {
  invalid_ = true;
  if (copies_) {
    copies_->view.pen_known = false;
    copies_->view.cursor.known = false;
  }
  sent_visibility_ = Visibility::kUnset;
  keypad_sent_ = false;
  paste_sent_ = false;
  palette_.Forget();
}

void TerminalRenderer::SetCursorVisible(bool visible) {
  wanted_visibility_ = visible ? Visibility::kShown : Visibility::kHidden;
}

void TerminalRenderer::Render(const Screen& screen, const std::vector<ScreenEvent>& events,
                              const ColourTable& colours, TerminalSize size, std::string& out) {
  if (!options_.escapes) {
    RenderPlainText(events, encoding_.glyphs, out);
    return;
  }
  encoding_.size = size;
  if (options_.linux_console) {
    // The cells keep their colour numbers; the palette shows the table.
    palette_.Send(colours, out);
  } else {
    codes_.Update(colours, options_.depth);
  }
  TerminalView& view = copies_->view;
  ViewPainter painter(view, out, encoding_);
  if (keypad_wanted_ && !keypad_sent_) {
    out += kKeypadTransmitOn;
    keypad_sent_ = true;
    set_keypad_ = true;
  }
  if (paste_wanted_ && !paste_sent_) {
    out += kBracketedPasteOn;
    paste_sent_ = true;
    set_paste_ = true;
  }
  SendVisibility(true, out);
  std::size_t screen_events = 0;  // the first event drawn in screen mode
  if (placement_ == Placement::kStream) {
    screen_events = stream_.Render(events, codes_, painter);
    if (screen_events < events.size()) {
      placement_ = Placement::kScreen;
      invalid_ = true;
    }
  }
  if (placement_ == Placement::kScreen) RenderScreen(screen, events, screen_events, painter);
  SendVisibility(false, out);
  // A pen in force was set by an SGR sequence of this render or an earlier one.
  if (view.pen_known) sent_rendition_ = true;
}

std::string TerminalRenderer::RestoreSequence() const {
  std::string out;
  if (sent_rendition_) out += kRenditionDefault;
  if (hid_cursor_) out += kCursorShow;
  if (set_shape_) out += kCursorShapeDefault;
  if (set_keypad_) out += kKeypadTransmitOff;
  if (set_paste_) out += kBracketedPasteOff;
  if (palette_.changed()) out += kPaletteReset;
  return out;
}

void TerminalRenderer::RenderScreen(const Screen& screen, const std::vector<ScreenEvent>& events,
                                    std::size_t first, ViewPainter& painter) {
  const ScreenEvent* clear = nullptr;
  int bells = 0;
  for (std::size_t i = first; i < events.size(); ++i) {
    if (events[i].kind == ScreenEvent::Kind::kClearScreen) clear = &events[i];
    if (events[i].kind == ScreenEvent::Kind::kBell) ++bells;
  }
  const TerminalSize size = encoding_.size;
  const bool resized = size.columns != screen_size_.columns || size.rows != screen_size_.rows;
  const bool start = invalid_ || resized;
  if (start) {
    screen_size_ = size;
    StartScreen(screen, painter);
    invalid_ = false;
  }
  // After every repaint the terminal shows the model: only the rows the
  // events changed differ, unless the colours or the whole terminal did.
  const bool everything = start || !(codes_ == shown_codes_);
  Repaint(screen, start ? nullptr : clear, everything ? RowSet::All() : ChangedRows(events, first),
          painter);
  shown_codes_ = codes_;
  painter.out().append(static_cast<std::size_t>(bells), static_cast<char>(kBell));
}

void TerminalRenderer::Repaint(const Screen& screen, const ScreenEvent* clear, const RowSet& rows,
                               ViewPainter& painter) {
  const TerminalSize size = encoding_.size;
  ScreenCopies& c = *copies_;
  if (!rows.Empty()) {
    WantedCells(screen, codes_, rows, c.wanted);
    const RepaintPlan* plan = &c.planner.Plan(c.view, c.wanted, encoding_, rows);
    if (clear != nullptr) {
      // The model was cleared: erasing the terminal first and drawing the
      // rest may be shorter than the difference, and where the clear
      // changes nothing that can be seen nothing is sent.
      c.kept = *plan;
      plan = &c.kept;
      StartPlan(c.view, rows, c.erased);
      ViewPainter eraser(c.erased.view, c.erased.bytes, encoding_);
      eraser.EraseDisplay(codes_.PenOf(clear->attr));
      const RepaintPlan& rest = c.planner.Plan(c.erased.view, c.wanted, encoding_, rows);
      if (c.erased.bytes.size() + rest.bytes.size() < c.kept.bytes.size()) {
        c.erased.bytes += rest.bytes;
        CopyRows(rest.view, rows, c.erased.view);
        plan = &c.erased;
      }
    }
    painter.out() += plan->bytes;
    CopyRows(plan->view, rows, c.view);
  }
  const bool place = wanted_visibility_ != Visibility::kHidden || place_cursor_;
  place_cursor_ = false;
  if (!place || size.VisibleColumns() < 1 || size.VisibleRows() < 1) return;
  Approach(painter, std::min<int>(screen.CursorColumn(), size.VisibleColumns()),
           std::min<int>(screen.CursorRow(), size.VisibleRows()), nullptr);
}

void TerminalRenderer::StartScreen(const Screen& screen, ViewPainter& painter) {
  std::string& out = painter.out();
  out += kResetScrollRegion;
  out += kOriginModeOff;
  out += kAutowrapOn;
  copies_->view.cursor.known = false;
  // Blank everything in the commonest background of the model's blank
  // cells, so that only the rest needs drawing; the commonest foreground
  // among them goes with it.
  std::array<int, 8> by_background{};
  std::array<int, 128> by_attribute{};
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& c = screen.cell(column, row);
      if (!IsBlankGlyph(c.ch)) continue;
      ++by_background[BackgroundOf(c.attr)];
      ++by_attribute[MakeAttribute(ForegroundOf(c.attr), BackgroundOf(c.attr))];
    }
  }
  const auto background = static_cast<std::uint8_t>(
      std::max_element(by_background.begin(), by_background.end()) - by_background.begin());
  Attribute erase = MakeAttribute(kLightGrey, background);
  for (int fg = 0; fg < 16; ++fg) {
    const Attribute a = MakeAttribute(static_cast<std::uint8_t>(fg), background);
    if (by_attribute[a] > by_attribute[erase]) erase = a;
  }
  painter.EraseDisplay(codes_.PenOf(erase));
}

void TerminalRenderer::SendVisibility(bool before_drawing, std::string& out) {
  if (wanted_visibility_ == sent_visibility_ || wanted_visibility_ == Visibility::kUnset) return;
  // Hidden before drawing, so that the cursor is not seen running about;
  // shown after it, where it is meant to stand.
  if (before_drawing && wanted_visibility_ == Visibility::kHidden) {
    out += kCursorHide;
    sent_visibility_ = Visibility::kHidden;
    hid_cursor_ = true;
  } else if (!before_drawing && wanted_visibility_ == Visibility::kShown) {
    out += kCursorShow;
    out += kCursorUnderline;
    sent_visibility_ = Visibility::kShown;
    set_shape_ = true;
  }
}

}  // namespace console
