// A screen model, its colour table and a renderer whose bytes go into an
// in-memory terminal, and the check that the terminal shows exactly what
// the model holds (glyphs, RGB colours, blink, cursor). The terminal has
// bce where the options say so, and erases in its default colours where
// they say it has none.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/model/colour_table.h"
#include "console/model/screen.h"
#include "console/render/render_options.h"
#include "console/render/terminal_renderer.h"
#include "tests/support/linux_console.h"
#include "tests/support/shows_model.h"
#include "tests/support/vterm_screen.h"

namespace console::testing {

using test_support::Rgb;

inline Rgb ToRgb(Rgb8 c) { return Rgb{c.red, c.green, c.blue}; }

using test_support::kVgaIn256;

inline RenderOptions Options(ColourDepth depth, bool utf8 = true) {
  RenderOptions o;
  o.depth = depth;
  o.utf8 = utf8;
  return o;
}

// Options for a terminal whose entry lacks bce.
inline RenderOptions WithoutBce(RenderOptions o) {
  o.back_colour_erase = false;
  return o;
}

// The bytes as a terminal without bce takes them: every erase (ED, EL,
// ECH) fills its cells with the default colours, whatever colours are in
// force. libvterm erases in the background in force, so each erase is
// made there in the default rendition, between DECSC and DECRC, which
// save and restore the cursor and the colours around it.
inline std::string AsWithoutBce(std::string_view bytes) {
  constexpr std::string_view kCsiStart = "\x1b[";
  constexpr std::string_view kErases = "JKX";
  std::string out;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t csi = bytes.find(kCsiStart, at);
    if (csi == std::string_view::npos) break;
    std::size_t end = csi + kCsiStart.size();
    // Parameter and intermediate bytes, then the final byte.
    while (end < bytes.size() && bytes[end] >= 0x20 && bytes[end] <= 0x3F) ++end;
    if (end >= bytes.size()) break;
    const std::string_view sequence = bytes.substr(csi, end + 1 - csi);
    out += bytes.substr(at, csi - at);
    const bool erase = kErases.find(bytes[end]) != std::string_view::npos &&
                       sequence.find('?') == std::string_view::npos;
    if (erase) {
      out +=
          "\x1b"
          "7\x1b[0m";
      out += sequence;
      out +=
          "\x1b"
          "8";
    } else {
      out += sequence;
    }
    at = end + 1;
  }
  out += bytes.substr(at);
  return out;
}

struct RendererFixture {
  explicit RendererFixture(RenderOptions o = {}, TerminalSize s = {})
      : options(o), size(s), renderer(o), terminal(s.columns, s.rows) {
    // A light theme, so that any cell left in the terminal's default
    // colours stands out; the sixteen ANSI colours as a VGA shows them.
    terminal.SetDefaultColours(Rgb{20, 20, 20}, Rgb{250, 250, 240});
    terminal.SetAnsiPalette(test_support::kVgaColoursAnsiOrder);
    // The Linux console reads its palette and bright colours as its kernel does.
    if (o.linux_console) console_feed = std::make_unique<test_support::LinuxConsoleFeed>(terminal);
  }

  // Renders, feeds the terminal and returns the bytes.
  std::string Render() {
    std::string out;
    screen.TakeEvents(events);
    renderer.Render(screen, events, colours, size, out);
    if (console_feed) {
      console_feed->Feed(out);
    } else {
      terminal.Feed(options.back_colour_erase ? out : AsWithoutBce(out));
    }
    return out;
  }

  void Put(std::string_view text) {
    for (char c : text) screen.PutChar(static_cast<std::uint8_t>(c));
  }

  // The colour a cell of text colour c should show in this depth.
  Rgb Expected(std::uint8_t c) const {
    // The console's palette shows the colour table exactly.
    if (options.linux_console) return ToRgb(colours.Shown(c));
    switch (options.depth) {
      case ColourDepth::kTrueColour:
        return ToRgb(colours.Shown(c));
      case ColourDepth::k256:
        return kVgaIn256[c];  // meant for the default colour table only
      case ColourDepth::k16:
        break;
    }
    return ToRgb(ColourTable::Widen(ColourTable::DefaultValue(ColourTable::RegisterOf(c))));
  }

  // Every visible cell and the cursor (when it is shown) as the model has
  // them, as far as they can be seen (test_support::ShowsModel).
  void ExpectShowsModel() const {
    EXPECT_TRUE(test_support::ShowsModel(screen, terminal, size,
                                         [this](std::uint8_t c) { return Expected(c); }));
  }

  RenderOptions options;
  TerminalSize size;
  Screen screen;
  std::vector<ScreenEvent> events;  // taken from the screen by the last Render
  ColourTable colours;
  TerminalRenderer renderer;
  test_support::VtermScreen terminal;
  std::unique_ptr<test_support::LinuxConsoleFeed> console_feed;  // where options.linux_console
};

}  // namespace console::testing
