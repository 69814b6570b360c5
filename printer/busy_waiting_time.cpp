/*
 * Spends one remaining time across successive waits, failing when none is left.
 */
#include "printer/busy_waiting_time.h"

#include <algorithm>

#include "console/line_printer.h"
#include "run/failure.h"

namespace sq {

void BusyWaitingTime::Wait(int fd, std::chrono::milliseconds step) {
  using Clock = std::chrono::steady_clock;
  if (left_ <= Clock::duration::zero()) Fail(kDeviceTimeout);
  const auto asked = std::min<Clock::duration>(step, left_);
  const auto start = Clock::now();
  // Rounded up, since truncating a remaining 0.3 ms would ask for 0 ms.
  const bool waited = wait_.Wait(fd, std::chrono::ceil<std::chrono::milliseconds>(asked));
  left_ -= std::min(Clock::now() - start, asked);
  if (!waited) Fail(kDeviceTimeout);
}

}  // namespace sq
