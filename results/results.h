#pragma once

#include <string_view>

namespace sq {

class Console;
class LinePrinter;
class RaceField;

// Where the run goes after the results of a race.
enum class AfterResults { AnotherRace, EndOfRun };

// The advisory page, the ratings table, the hard-copy question with the optional printed
// report, and the another-race question, whose answer it returns. A printer that fails during
// the report shows its message and brings the ratings and the hard-copy question back.
AfterResults ShowResults(Console& console, const RaceField& field);

// The printed report of the field as one report (one job on a print queue, named after the race
// number): the lines, then the printer closed. A printer failure throws its Failure.
void PrintRaceReport(LinePrinter& printer, const RaceField& field, float raceNumber);
// The same, the race number given as the report shows it (" 3 ", as FormatNumber writes it).
void PrintRaceReport(LinePrinter& printer, const RaceField& field, std::string_view raceNumber);

}  // namespace sq
