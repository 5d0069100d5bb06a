#include "console/posix/terminal_description.h"

#include <cstdint>
#include <cstdlib>

// The terminfo interface defines many short macros (columns, lines, bell,
// OK, ERR, ...): it comes last and stays in this file.
#include <curses.h>
#include <term.h>

namespace console {

namespace {

// Capability names: back_color_erase, max_colors, and the extended ones
// that declare direct colour (RGB, of ncurses, a flag in most entries and
// a number or string in some; Tc, of tmux's users).
constexpr const char* kBackColourErase = "bce";
constexpr const char* kColours = "colors";
constexpr const char* kDirectColour = "RGB";
constexpr const char* kTrueColourFlag = "Tc";

// setupterm's fildes: none, so that the library neither asks a device for
// its size nor takes one for its output.
constexpr int kNoDescriptor = -1;
// setupterm's status when it found the entry.
constexpr int kEntryFound = 1;

bool HasFlag(const char* name) { return tigetflag(name) > 0; }

// A capability of any of the three kinds that is present and not cancelled.
bool Declares(const char* name) {
  if (HasFlag(name) || tigetnum(name) > 0) return true;
  const char* text = tigetstr(name);
  return text != nullptr && text != reinterpret_cast<const char*>(std::intptr_t{-1});
}

}  // namespace

TerminalEntry ReadTerminalEntry(const std::string& term) {
  TerminalEntry entry;
  if (term.empty()) return entry;
  // The names beyond the standard ones (RGB, Tc) are read only when asked for.
  use_extended_names(TRUE);
  // With a status to fill in, a missing entry or database is no error
  // message: the status says which.
  int status = 0;
  if (setupterm(term.c_str(), kNoDescriptor, &status) != OK || status != kEntryFound) {
    return entry;
  }
  entry.found = true;
  entry.true_colour = Declares(kDirectColour) || HasFlag(kTrueColourFlag);
  const int colours = tigetnum(kColours);  // -1 absent, -2 no number
  entry.colours = colours > 0 ? colours : kNoColours;
  entry.back_colour_erase = HasFlag(kBackColourErase);
  // The library's copy of the entry is no longer needed.
  del_curterm(cur_term);
  return entry;
}

TerminalEntry TerminalEntryOfEnvironment() {
  const char* term = std::getenv("TERM");
  return ReadTerminalEntry(term != nullptr ? term : "");
}

}  // namespace console
