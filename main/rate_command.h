#pragma once

#include "main/command_line.h"

namespace sq {

// --rate: the races of a record rated again without the terminal. Each race's printed report
// goes to standard output as a terminal shows it, in UTF-8 with LF line ends (or, with --print,
// to the printer as one job a race, in the printer's own bytes); with --format csv its rows go
// there instead, in the order of the ratings screen, its scratched horses after them; with
// --format summary the method's record over every race read (ScorecardSummary) and the odds
// line's (LineRecordSummary) go there at the end; with --format line each race's odds line, from
// the k fitted on the races before it. --race shows the races it names alone, in any format,
// each with the line of every race before it fitted all the same; a race it names that the
// record does not have is said, with status 1. A race whose every horse was scratched has no
// report. A row refused, an unfinished last
// row, or a file that cannot be read or written, ends the run with its message on standard error
// and status 1, after the races before it; a printer that fails is named with its message and, for
// a device or a file, the system's reason. Returns the exit status.
int RunRateCommand(const CommandLine& line);

}  // namespace sq
