#pragma once

#include <cstddef>
#include <string>

namespace sq {

// The shortest text in plain decimal, never with an exponent, that, typed as a number answer,
// gives back exactly this value: 3, 2.5, 0.1, 100000, 0.00001. Kept answers and figures are
// written with it, so that a file read again gives the same figures. A negative zero, which no
// text of zeros gives back, is written as a negative value too small for a float.
std::string ExactText(float value);

// The most characters the text of any float takes.
inline constexpr std::size_t kExactTextMost = 49;

// The same text written at out (room for kExactTextMost characters), the end of the text
// returned: for a caller that gathers a row in one buffer.
char* WriteExactText(char* out, float value);

}  // namespace sq
