/*
 * Converts counted steps to whole milliseconds for Console::Pause, rounding down: 7 steps give 1.
 */
#include "console/counted_pause.h"

#include "console/console.h"

namespace sq {

namespace {
constexpr long kMicrosecondsPerStep = 150;
}

void CountedPause(Console& console, int steps) {
  console.Pause(std::chrono::milliseconds(steps * kMicrosecondsPerStep / 1000));
}

}  // namespace sq
