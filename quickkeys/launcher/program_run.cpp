#include "quickkeys/launcher/program_run.h"

#include "console/posix/program_exit.h"
#include "quickkeys/effects/cursor.h"
#include "quickkeys/launcher/exit_screen.h"
#include "quickkeys/launcher/fade_timing.h"

namespace quickkeys::launcher {

int RunQuickkeys(console::Console& console, effects::Palette& palette, MainMenu& menu,
                 coded_text::CodedWriter& writer) {
  console.StartConsole();
  palette.FadeOut(kFadeStepMs);
  effects::HideCursor(console);
  menu.RunMainMenu();
  // The palette the menu's last fade-in restored is saved again.
  palette.FadeOut(kFadeStepMs);
  console.ClearScreen();
  // Drawn while the palette is black, so it is never seen half done.
  DrawExitScreen(writer);
  palette.FadeIn(kFadeStepMs);
  effects::ShowCursor(console);
  return console.ExitProgram(console::kExitNormal);
}

}  // namespace quickkeys::launcher
