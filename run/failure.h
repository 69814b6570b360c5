#pragma once

#include <string>
#include <utility>

namespace sq {

// Thrown by code that has no console at hand (number routines, the printer) when the run must
// end with a report. The run wrapper catches it and shows the report through FailRun; only the
// printed report catches the printer's failures itself, to ask for the hard copy again.
// How a fatal report reads: the message placed in the program's module and at an address, or
// the message alone (the break key's "*Break*").
enum class ReportForm { Located, Bare };

struct Failure {
  std::string message;
  ReportForm form = ReportForm::Located;
};

[[noreturn]] inline void Fail(std::string message, ReportForm form = ReportForm::Located) {
  throw Failure{std::move(message), form};
}

inline constexpr const char* kIllegalFunctionCall = "Illegal function call";

}  // namespace sq
