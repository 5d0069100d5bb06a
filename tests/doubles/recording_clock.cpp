/*
 * Notes the wait and advances the time before the observer runs.
 */
#include "tests/doubles/recording_clock.h"

namespace test_doubles {

void RecordingClock::DelayMs(std::uint16_t ms) {
  waits_.push_back(ms);
  now_ += std::chrono::milliseconds(ms);
  if (observer_) observer_(ms);
}

}  // namespace test_doubles
