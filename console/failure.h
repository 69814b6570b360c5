#pragma once

#include "numbers/failure.h"

namespace sq {

// Thrown by EndRun and FailRun once the run is over; carries the exit status.
struct RunEnd {
  int status = 0;
};

}  // namespace sq
