#pragma once

#include "console/console.h"

namespace sq {

// The whole run: start-up, the notice, title and pacers screens, the main menu and what it
// leads to, until the run ends.
void StartProgram(Console& console);

}  // namespace sq
