#pragma once

#include <cstdint>
#include <optional>

namespace sq {

// The exact decimal of a float that is a whole number of sixteenths below 2^24: the numbers a
// record and a ratings table mostly hold (whole figures, halves, quarters), found with
// whole-number arithmetic alone. The short paths of FormatNumber and ExactText write them.
struct ShortDecimal {
  std::uint64_t digits = 0;  // the magnitude times 10^places
  int places = 0;            // 0 to 4; when above 0, the last digit is not a zero
  int binaryExponent = 0;    // 2^binaryExponent <= magnitude < 2^(binaryExponent + 1)
};

// Nothing for a magnitude that is not above 0, not a whole number of sixteenths, or not below
// 2^24 (not a number included).
std::optional<ShortDecimal> ShortDecimalOf(float magnitude);

// The most characters WriteShortDecimal writes: eight whole digits, the point and four places.
inline constexpr int kShortDecimalMost = 13;

// Writes digits / 10^places in fixed notation, with a "0" before the point of a magnitude below
// 1 only when asked. Returns the end of what it wrote.
char* WriteShortDecimal(char* out, const ShortDecimal& decimal, bool zeroBeforePoint);

}  // namespace sq
