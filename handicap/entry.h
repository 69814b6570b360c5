#pragma once

namespace sq {

class Console;
class RaceField;

// Clears the screen in the current colours and draws the three-row banner.
void ScreenHeader(Console& console);

// Enters the horses of one race into the field from slot entryCursor (1 when entry begins)
// until the exit marker is typed as a name or the tenth horse is stored; then returns.
void RunRaceEntry(Console& console, RaceField& field, int& entryCursor);

}  // namespace sq
