#pragma once

namespace sq {

class Console;

// A pause of a number of empty counted steps. At the keyboard one step lasts 150 microseconds
// (9000 steps are 1.35 s); with scripted keys every key is already typed and the pause takes
// no time. Keys typed meanwhile stay queued.
void CountedPause(Console& console, int steps);

}  // namespace sq
