#pragma once

#include <string>
#include <utility>

namespace sq {

// Thrown by code that has no console at hand (number routines, the printer) when the run must
// end with a report. The run wrapper catches it and shows the report through FailRun; only the
// printed report catches the printer's failures itself, to ask for the hard copy again.
struct Failure {
  std::string message;
  bool located = true;
};

[[noreturn]] inline void Fail(std::string message, bool located = true) {
  throw Failure{std::move(message), located};
}

inline constexpr const char* kIllegalFunctionCall = "Illegal function call";

}  // namespace sq
