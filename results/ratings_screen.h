#pragma once

namespace sq {

class Console;
class RaceField;

// Where the run goes after the results of a race.
enum class AfterResults { AnotherRace, EndOfRun };

// The advisory page, the ratings table, the hard-copy question with the optional printed
// report, and the another-race question, whose answer it returns. A printer that fails during
// the report shows its message and brings the ratings and the hard-copy question back.
AfterResults ShowResults(Console& console, const RaceField& field);

}  // namespace sq
