#pragma once

#include <string>

namespace sq {

// The shortest text that, typed as a number answer, gives back exactly this value: 3, 2.5, 0.1,
// -1e-46 for a negative zero. Kept answers and figures are written with it, so that a file
// read again gives the same figures.
std::string ExactText(float value);

}  // namespace sq
