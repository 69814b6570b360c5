#pragma once

#include <string>

#include "tests/faults/fault_run.h"

namespace sqfaults {

// How a run with a failed call ended, against the run without: the same screens, transcript
// and printed report; a printer failure shown and its question asked again; or a clear message
// (on standard error, or the fatal report on the screen) and status 1. A call interrupted by a
// signal (EINTR) is made again, so its run must be the same as the run without. Anything else, and
// on the terminal anything not given back as it was found, is a fault of the program, said in a few
// words; the ending's name otherwise. Running out of memory, and a standard stream that fails, must
// be said on standard error in the program's words.
struct Verdict {
  bool passed = false;
  std::string what;
};
Verdict Judge(const Outcome& clean, const Outcome& run, Mode mode, const Fault& fault);

}  // namespace sqfaults
