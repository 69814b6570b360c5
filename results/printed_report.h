#pragma once

#include <cstddef>
#include <string_view>

namespace sq {

class LinePrinter;
class RaceField;

// The printed report of the field, as one job (one job on a print queue, named after the race
// number): the report laid out whole, then sent to the printer in one piece and the printer
// closed. A printer failure throws its Failure.
void PrintReportJob(LinePrinter& printer, const RaceField& field, float raceNumber);
// The same, the race number given as the report shows it (" 3 ", as FormatNumber writes it).
void PrintReportJob(LinePrinter& printer, const RaceField& field, std::string_view raceNumber);

// The same report as a terminal shows it, laid out by the printer's line rules and written at
// `out` as the UTF-8 text of its codes' glyphs with LF line ends: for a report on standard
// output, written straight into the output. `out` has room for MostReportTextBytes.
std::size_t MostReportTextBytes(const RaceField& field, std::string_view raceNumber);
char* WriteReportText(char* out, const RaceField& field, std::string_view raceNumber);

}  // namespace sq
