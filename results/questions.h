#pragma once

namespace sq {

class Console;
class RaceField;

// The questions after the ratings table, each drawn on row 25.

// Where the run goes after the results of a race.
enum class AfterResults { AnotherRace, EndOfRun };

// "HARDCOPY (Y/N)", drawn again before every poll: true when a hard copy is wanted.
bool AskHardcopy(Console& console);

// How a hard copy went.
enum class Printing { Aborted, Printed, Failed };

// The paper alignment, then the race number and the report; an "A" at the alignment prints
// nothing. Each report opens the printer at its first character and closes it at its end, so a
// printer file moved away meanwhile is made again. A printer that fails keeps what it was sent
// and is closed; its message is shown, and a key waited for.
Printing PrintHardcopy(Console& console, const RaceField& field);

// "ANOTHER RACE (Y/N)", drawn once over whatever screen is shown.
AfterResults AskAnotherRace(Console& console);

}  // namespace sq
