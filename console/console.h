// The text console shared by both programs: the screen model's operations,
// each shown on the terminal before it returns (one write per operation),
// the break examination and the ways a program ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/model/colour_table.h"
#include "console/model/screen.h"
#include "console/model/short_string.h"
#include "console/platform/signal_flags.h"
#include "console/platform/terminal.h"
#include "console/posix/cancellation_checks.h"
#include "console/posix/error_number.h"
#include "console/render/terminal_renderer.h"

namespace console {

// The console lends its examinations to waits elsewhere through
// cancellation_checks() rather than being a CancellationChecks itself: a class without
// virtual functions, whose member accesses UndefinedBehaviorSanitizer has
// no dynamic type to check for, on a path taken for every character.
class Console final {
 public:
  // The real terminal: display, keys and modes. signal_flags: the
  // program's, which the examinations take.
  Console(Terminal& terminal, const RenderOptions& options, SignalFlags& signal_flags);
  // A display alone, or with the keys (typed ahead keys are dropped on a
  // break) and the modes (the hand-over of the terminal, a stop) where
  // there are any.
  Console(Display& display, const RenderOptions& options, SignalFlags& signal_flags,
          KeySource* keys = nullptr, TerminalModes* modes = nullptr);
  // The program's last output: what the renderer changed on the terminal
  // is put back (RestoreSequence), whichever way the program ends.
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Attribute 0x07 (a terminal cannot report the cell under its cursor),
  // pending break cleared. The screen is not cleared.
  void StartConsole();

  void SetForeground(std::uint8_t colour);
  void SetBackground(std::uint8_t colour);
  void ClearScreen();
  void ClearToLineEnd();
  void MoveCursor(std::uint8_t column, std::uint8_t row);
  std::uint8_t CursorColumn() const { return screen_.CursorColumn(); }
  std::uint8_t CursorRow() const { return screen_.CursorRow(); }

  // The write operations; each ends with ExamineBreak.
  void PutChar(std::uint8_t c);
  void PutText(const ShortString& text);
  void NewLine();

  // A pending break: type-ahead discarded, "^C" CR LF written, exit 255.
  // A pending termination request: exit 255, nothing written. A stop
  // request and a continue are acted on first (ExamineJobControl).
  void ExamineBreak();
  // A stop request (SIGTSTP): the terminal as at start (restore sequence,
  // start modes), the program stopped; once continued, the program's modes
  // again and the screen repainted from scratch (the shell may have written
  // anything meanwhile). A continue without a stop of the program's own
  // (it was stopped at a terminal access from the background, or from
  // outside): the modes taken and the screen repainted likewise.
  void ExamineJobControl();
  // A pending termination request: exit 255, nothing written (after
  // ExamineJobControl). A pending break stays pending.
  void ExamineTermination();
  // The console's examinations for a wait outside it (a file, a clock):
  // ExamineTermination, and ExamineBreak as at the end of a write.
  CancellationChecks& cancellation_checks() { return cancellation_checks_; }
  // The end of a run: everything shown; returns code, which the run
  // returns to main as its exit code.
  [[nodiscard]] std::uint8_t ExitProgram(std::uint8_t code);
  // Text for standard output after everything shown so far: at the
  // cursor, as console text, where standard output is the console; else
  // written there, the screen left as it is (bbslistc's fatal report).
  void WriteStandardOutput(std::string_view text);

  // For the screen effects: the registers of the colour table the cells
  // are drawn through. A change is shown by the next Present, in one write
  // (or, once a termination request has come, the program ends instead:
  // ProgramExit, nothing written).
  const Rgb6& ReadColour(std::uint8_t index) const { return colours_.Read(index); }
  void WriteColour(std::uint8_t index, Rgb6 value) { colours_.Write(index, value); }
  void Present();
  // The device still holds output written earlier and has not sent it (a
  // serial line's output queue): a picture sent now would wait behind it.
  bool OutputPending() const { return display_.OutputQueued() > 0; }
  void SetCursorVisible(bool visible);
  // Puts the terminal's cursor where the model has it, also while it is
  // hidden (a hidden cursor is otherwise left where the drawing ended).
  void PlaceCursor();
  // The terminal may show anything now (a child ran, a resize): the next
  // Present repaints from scratch; Repaint does so at once.
  void Invalidate();
  void Repaint();

  // False without a terminal: plain text out, keys in line mode.
  bool IsTerminal() const { return display_.IsTerminal(); }
  // For the key read: the terminal's keypad transmit mode (cursor and
  // keypad keys in application mode) and bracketed paste mode are switched
  // on with the next Present and again after each hand-over; the restore
  // sequence switches them off.
  void SwitchKeyModesOn() { renderer_.SwitchKeyModesOn(); }
  // How many times the terminal was handed over (a child's run, a stop).
  std::uint32_t hand_overs() const { return hand_overs_; }
  // How the terminal is spoken to (its character set among others).
  const RenderOptions& options() const { return renderer_.options(); }
  const Screen& screen() const { return screen_; }
  Attribute attribute() const { return screen_.attribute(); }

 private:
  friend class TerminalHandOver;
  class Waits final : public CancellationChecks {
   public:
    explicit Waits(Console& console) : console_(console) {}
    void ExamineTermination() override { console_.ExamineTermination(); }
    void ExamineBreakAndTermination() override { console_.ExamineBreak(); }

   private:
    Console& console_;
  };

  // The terminal as at the program's start (restore sequence, start
  // modes), and the program's again (its modes, a repaint from scratch).
  void HandOverTerminal();
  void TakeBackTerminal();
  int HandedOverTerminalFd() const;
  // Hands the display the restore sequence for a signal that ends the
  // program at once, whenever it has changed.
  void PrepareRestore();

  Display& display_;
  SignalFlags& signal_flags_;
  KeySource* keys_;
  TerminalModes* modes_;
  Screen screen_;
  ColourTable colours_;
  TerminalRenderer renderer_;
  std::vector<ScreenEvent> events_;  // taken from the screen for the render under way
  std::string out_;
  std::string prepared_restore_;  // the restore sequence the display was last given
  std::uint32_t hand_overs_ = 0;
  Waits cancellation_checks_{*this};
};

// While it lives the terminal is as at the program's start, for a child
// program's run or a stop: what the renderer changed put back (the
// restore sequence), the start modes in force. When it goes the program's
// modes come back and the next Present repaints from scratch, unless a
// termination request came meanwhile: the program then ends in the start
// modes, writing nothing more.
class TerminalHandOver {
 public:
  explicit TerminalHandOver(Console& console) : console_(console) { console_.HandOverTerminal(); }
  ~TerminalHandOver();
  TerminalHandOver(const TerminalHandOver&) = delete;
  TerminalHandOver& operator=(const TerminalHandOver&) = delete;

  // The controlling terminal's descriptor, for a child to be made its
  // foreground process group meanwhile; -1 when there is none.
  int terminal() const { return console_.HandedOverTerminalFd(); }

 private:
  Console& console_;
};

}  // namespace console
