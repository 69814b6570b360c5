#pragma once

#include <cfloat>

namespace sq {

// Every number the program keeps is a float; arithmetic inside one expression is carried in
// long double, whose 64-bit significand gives the extended precision the method relies on.
static_assert(LDBL_MANT_DIG == 64, "long double must carry a 64-bit significand");

using Wide = long double;

// Rounds an extended intermediate to the stored single-precision value (to nearest, ties to even).
inline float Store(Wide value) {
  return static_cast<float>(value);
}

}  // namespace sq
