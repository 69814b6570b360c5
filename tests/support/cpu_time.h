#pragma once

#include <time.h>

#include <chrono>

namespace sq::testing {

// How long a wait lasts in the tests that check it blocks: long enough that a loop that spins
// through it burns a good part of it even on a loaded machine.
inline constexpr std::chrono::milliseconds kBlockedWait{1000};
// The most CPU time a blocked wait of that length may take: a generous bound, far above what
// poll costs and far below what spinning costs.
inline constexpr std::chrono::milliseconds kMostCpuOverTheWait{150};

// The CPU time the process has used so far, in all its threads.
inline std::chrono::nanoseconds ProcessCpuTime() {
  timespec used{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
  return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
}

}  // namespace sq::testing
