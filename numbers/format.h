#pragma once

#include <cstddef>
#include <string>

namespace sq {

// The one number format of all output: a sign place, at most seven significant digits in fixed
// or exponent notation, and one trailing blank. Whole numbers and sixteenths of up to seven
// digits (614, 612.5, -3) are written on a short path with whole-number arithmetic; every other
// value by the exact decimal. Both give the same.
std::string FormatNumber(float value);

// The same text written at out (room for kFormattedNumberMost characters), the end of the text
// returned: for a caller that gathers a line or a page in one buffer.
inline constexpr std::size_t kFormattedNumberMost = 16;
char* WriteFormattedNumber(char* out, float value);

}  // namespace sq
