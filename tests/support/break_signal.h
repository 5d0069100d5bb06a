// A pending break made the way the break key makes one: a real SIGINT,
// taken by the program's own handler (installed for the moment).
#pragma once

#include <signal.h>

#include "console/posix/signals.h"

namespace test_support {

inline void RaiseBreak() {
  const console::SignalHandlers handlers;
  raise(SIGINT);  // delivered before raise returns: nothing holds it
}

}  // namespace test_support
