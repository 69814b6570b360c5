#pragma once

#include <string>

namespace sq {

// The fair odds of a chance, (1 - p) / p to 1, as the board's nearest step at or above them, so
// that a bet at the board's price pays at least the fair price: 1-9, 1-5, 2-5, 1-2, 3-5, 4-5,
// 1-1, 6-5, 7-5, 3-2, 8-5, 9-5, 2-1, 5-2, 3-1, 7-2, 4-1, 9-2, 5-1 and each whole number to 99-1;
// above that "99-1+". The fair odds are held to a step with a small relative tolerance, so that
// a chance of 1/3 is 2-1, whatever the last bit of its fair odds. A chance of 0.9 or more is 1-9.
std::string FairOdds(double chance);

}  // namespace sq
