#pragma once

#include "run/failure.h"

namespace sq {

// What each of the program's messages on standard error starts with: its name.
inline constexpr char kMessagePrefix[] = "stridequillary: ";

// The exit status after EndRun, and after a fatal report.
inline constexpr int kExitNormal = 0;
inline constexpr int kExitFailed = 1;

// Thrown by EndRun and FailRun once the run is over; carries the exit status.
struct RunEnd {
  int status = 0;
};

}  // namespace sq
