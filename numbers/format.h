#pragma once

#include <string>

namespace sq {

// The one number format of all output: a sign place, at most seven significant digits in fixed
// or exponent notation, and one trailing blank.
std::string FormatNumber(float value);

}  // namespace sq
