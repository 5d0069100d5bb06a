#include "console/console.h"

#include <cstdio>
#include <utility>

#include "console/posix/program_exit.h"

namespace console {

Console::Console(Terminal& terminal, const RenderOptions& options, SignalFlags& signal_flags)
    : Console(terminal, options, signal_flags, &terminal, &terminal) {}

Console::Console(Display& display, const RenderOptions& options, SignalFlags& signal_flags,
                 KeySource* keys, TerminalModes* modes)
    : display_(display),
      signal_flags_(signal_flags),
      keys_(keys),
      modes_(modes),
      renderer_(options) {
  out_.reserve(8192);
  events_.reserve(256);
}

Console::~Console() {
  // The prepared sequence is withdrawn only after the restore is written, so a signal that ends
  // the program in between still finds one.
  display_.WriteRestore(renderer_.RestoreSequence());
  display_.PrepareRestore({});
}

TerminalHandOver::~TerminalHandOver() {
  if (!console_.signal_flags_.TerminationPending()) console_.TakeBackTerminal();
}

void Console::StartConsole() {
  screen_.set_attribute(kLightGreyOnBlack);
  signal_flags_.ClearBreak();
}

void Console::SetForeground(std::uint8_t colour) { screen_.SetForeground(colour); }
void Console::SetBackground(std::uint8_t colour) { screen_.SetBackground(colour); }

void Console::ClearScreen() {
  screen_.ClearScreen();
  Present();
}

void Console::ClearToLineEnd() {
  screen_.ClearToLineEnd();
  Present();
}

void Console::MoveCursor(std::uint8_t column, std::uint8_t row) {
  screen_.MoveCursor(column, row);
  Present();
}

void Console::PutChar(std::uint8_t c) {
  screen_.PutChar(c);
  Present();
  ExamineBreak();
}

void Console::PutText(const ShortString& text) {
  // The whole string enters the model before the one Present, so it costs at most one write and
  // one examination, however long it is.
  for (std::size_t i = 0; i < text.size(); ++i) screen_.PutChar(text[i]);
  Present();
  ExamineBreak();
}

void Console::NewLine() {
  screen_.PutChar(kCarriageReturn);
  screen_.PutChar(kLineFeed);
  Present();
  ExamineBreak();
}

void Console::ExamineJobControl() {
  if (signal_flags_.TerminationPending()) return;
  if (signal_flags_.TakeStop()) {
    const TerminalHandOver stopped(*this);
    signal_flags_.StopProgram();
  } else if (signal_flags_.TakeContinue()) {
    TakeBackTerminal();
  } else {
    return;
  }
  Present();
}

void Console::ExamineBreak() {
  // Nearly always nothing is pending: one look at the flags then, in place
  // of taking the stop and the continue one after the other.
  if (!signal_flags_.AnySet()) return;
  ExamineJobControl();
  if (signal_flags_.TerminationPending()) throw ProgramExit{kExitBreak};
  if (!signal_flags_.BreakPending()) return;
  signal_flags_.ClearBreak();
  if (keys_ != nullptr) keys_->DiscardInput();
  for (std::uint8_t c : {std::uint8_t{'^'}, std::uint8_t{'C'}, kCarriageReturn, kLineFeed}) {
    screen_.PutChar(c);
  }
  PlaceCursor();
  throw ProgramExit{kExitBreak};
}

void Console::ExamineTermination() {
  ExamineJobControl();
  if (signal_flags_.TerminationPending()) throw ProgramExit{kExitBreak};
}

std::uint8_t Console::ExitProgram(std::uint8_t code) {
  PlaceCursor();
  return code;
}

void Console::WriteStandardOutput(std::string_view text) {
  if (display_.StandardOutputIsConsole()) {
    for (char c : text) screen_.PutChar(static_cast<std::uint8_t>(c));
    PlaceCursor();
  } else {
    PlaceCursor();
    display_.WriteStandardOutput(text);
  }
}

void Console::Present() {
  // Nothing is drawn after a termination request.
  if (signal_flags_.TerminationPending()) throw ProgramExit{kExitBreak};
  out_.clear();
  screen_.TakeEvents(events_);
  // Plain text goes wherever the terminal's cursor is: only escapes need
  // the terminal's size (a query of the device).
  const TerminalSize size = renderer_.options().escapes ? display_.Size() : TerminalSize{};
  renderer_.Render(screen_, events_, colours_, size, out_);
  if (out_.empty()) return;
  display_.Write(out_);
  // A termination request that came while the write waited, or a terminal
  // that has hung up: nothing more is drawn.
  if (signal_flags_.TerminationPending()) throw ProgramExit{kExitBreak};
  // Only what was sent can change what the restore puts back.
  PrepareRestore();
}

void Console::PrepareRestore() {
  std::string restore = renderer_.RestoreSequence();
  if (restore == prepared_restore_) return;
  prepared_restore_ = std::move(restore);
  display_.PrepareRestore(prepared_restore_);
}

void Console::SetCursorVisible(bool visible) {
  renderer_.SetCursorVisible(visible);
  Present();
}

void Console::PlaceCursor() {
  renderer_.PlaceCursor();
  Present();
}

void Console::Invalidate() { renderer_.Invalidate(); }

void Console::HandOverTerminal() {
  ++hand_overs_;
  const std::string restore = renderer_.RestoreSequence();
  if (!restore.empty()) display_.Write(restore);
  // The terminal is as at start: nothing is left for a signal to put back.
  display_.PrepareRestore({});
  if (modes_ != nullptr) modes_->SuspendModes();
}

void Console::TakeBackTerminal() {
  if (modes_ != nullptr) modes_->ResumeModes();
  display_.PrepareRestore(prepared_restore_);
  // Draws nothing yet: the repaint comes with the caller's next Present.
  renderer_.Invalidate();
}

int Console::HandedOverTerminalFd() const {
  return modes_ != nullptr ? modes_->ForegroundFd() : -1;
}

void Console::Repaint() {
  renderer_.Invalidate();
  Present();
}

}  // namespace console
