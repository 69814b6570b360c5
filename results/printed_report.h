#pragma once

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

}  // namespace sq
