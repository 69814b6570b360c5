#pragma once

#include <functional>
#include <optional>
#include <string>

#include "console/console.h"
#include "flow/program.h"

namespace sq {

// What the command line chose for the run.
struct RunOptions {
  // Where the report goes, before STRIDEQUILLARY_PRINTER.
  std::optional<std::string> printer;
  // The race record --record names, or none with --no-record.
  std::optional<std::string> record;
  bool noRecord = false;
  // What the entry form takes beyond the method's bounds (--fastest-time).
  EntryRules entry;
};

// Runs the program's body on this process's standard streams: drawn on the terminal when
// standard output is one, written as a transcript otherwise; keys from the terminal, or from
// standard input read as a script when it is no terminal; reports on the printer the options
// and the environment name; each horse appended to the race record they name, if any (opened
// before the terminal is touched: one that cannot be opened ends the run at once with status 1;
// an unfinished last row cut off it is told on standard error). Rows that could not be written
// are tried a last time at the end; those still waiting then, or when a signal ends the run,
// are written on standard error after the terminal is given back, and the run ends as failed.
// The body runs the race steps it is given. Returns the exit status.
int RunOnStandardStreams(const std::function<void(Console&, const RaceSteps&)>& body,
                         const RunOptions& options = {});

}  // namespace sq
