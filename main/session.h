#pragma once

#include <functional>
#include <optional>
#include <string>

#include "console/console.h"

namespace sq {

// What the command line chose for the run.
struct RunOptions {
  // Where the report goes, before STRIDEQUILLARY_PRINTER.
  std::optional<std::string> printer;
};

// Runs the program's body on this process's standard streams: drawn on the terminal when
// standard output is one, written as a transcript otherwise; keys from the terminal, or from
// standard input read as a script when it is no terminal; reports on the printer the options
// and the environment name. Returns the exit status.
int RunOnStandardStreams(const std::function<void(Console&)>& body, const RunOptions& options = {});

}  // namespace sq
