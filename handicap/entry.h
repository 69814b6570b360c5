#pragma once

namespace sq {

class Console;
class RaceField;

// Enters the horses of one race into the field from slot 1, whatever an earlier race left
// there, until the exit marker is typed as a name or the tenth horse is stored; then returns.
void RunRaceEntry(Console& console, RaceField& field);

}  // namespace sq
