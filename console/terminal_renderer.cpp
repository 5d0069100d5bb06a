// Placeholder: plain text only, until the full renderer lands.
#include "console/terminal_renderer.h"

namespace console {

TerminalRenderer::TerminalRenderer(const RenderOptions& options) : options_(options) {}

void TerminalRenderer::Render(Screen& screen, const ColourTable&, TerminalSize, std::string& out) {
  for (const ScreenEvent& e : screen.events()) {
    if (e.kind == ScreenEvent::Kind::kGlyph) out.push_back(static_cast<char>(e.ch));
    if (e.kind == ScreenEvent::Kind::kLineFeed || e.kind == ScreenEvent::Kind::kWrap) out.push_back('\n');
  }
  screen.ClearEvents();
}

void TerminalRenderer::Invalidate() {}
void TerminalRenderer::SetCursorVisible(bool) {}

}  // namespace console
