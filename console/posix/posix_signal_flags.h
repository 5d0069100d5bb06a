// The program's signal flags on POSIX: the flag word that the handlers
// SignalHandlers installs set (handler_side.cpp), read and taken here by
// atomic loads and stores. One instance per program, made in main and
// handed to every part that examines the signals. It holds nothing of its
// own, since a handler can reach only a global: without the handlers
// installed it sees no signal.
#pragma once

#include "console/platform/signal_flags.h"

namespace console {

class PosixSignalFlags final : public SignalFlags {
 public:
  bool BreakPending() const override;
  void ClearBreak() override;
  bool TerminationPending() const override;
  int TerminationSignal() const override;
  void RequestTerminationForHangUp() override;
  bool TakeResize() override;
  bool TakeStop() override;
  bool TakeContinue() override;
  bool AnySet() const override;
  void StopProgram() override;
};

}  // namespace console
