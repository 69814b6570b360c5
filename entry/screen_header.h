#pragma once

namespace sq {

class Console;

// Clears the screen in the current colours and draws the three-row banner that heads the entry
// pages and the ratings screen.
void ScreenHeader(Console& console);

}  // namespace sq
