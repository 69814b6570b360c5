#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "numbers/short_decimal.h"

namespace sq {

// The shortest text in plain decimal, never with an exponent, that, typed as a number answer,
// gives back exactly this value: 3, 2.5, 0.1, 100000, 0.00001. Kept answers and figures are
// written with it, so that a file read again gives the same figures. A negative zero, which no
// text of zeros gives back, is written as a negative value too small for a float.
std::string ExactText(float value);

// The most characters the text of any float takes.
inline constexpr std::size_t kExactTextMost = 49;

// The same text written at out by the general writing, for any float: WriteExactText's own
// when its short path does not hold.
char* WriteExactTextInFull(char* out, float value);

// The whole parts below which a whole number of sixteenths has its exact decimal as its
// shortest text, by its sixteenths left over. With places, the exact decimal's last place is a 5,
// so every text with fewer places lies 5 * 10^-places or more away from it, and such a text reads
// as another float when that is more than half the spacing of floats, which from 2^e up is
// 2^(e-24): the exact decimal stands while 10^places < 5 * 2^(24-e). A whole number below 2^24
// always does.
inline constexpr std::array<std::uint32_t, 16> kExactShortestBelow = [] {
  constexpr std::uint32_t kByPlaces[] = {1U << 24, 1U << 23, 1U << 20, 1U << 17, 1U << 14};
  std::array<std::uint32_t, 16> limits{};
  for (std::size_t i = 0; i < limits.size(); ++i) {
    limits[i] = kByPlaces[static_cast<std::size_t>(kSixteenthPlaces[i].count)];
  }
  return limits;
}();

// The same text written at out (room for kExactTextMost characters), the end of the text
// returned: for a caller that gathers a row in one buffer. Inline, so that a row's many small
// numbers are written where the row is, without a call each.
inline char* WriteExactText(char* out, float value) {
  // Whole numbers and sixteenths whose exact decimal is their shortest text, the most of a
  // record's numbers (0, posts, counts, halves, ratings): that text reads back exactly, since the
  // answer parse divides its digits by a power of ten, both exact, and the quotient is the float
  // itself. A negative zero is not one of them.
  constexpr std::uint32_t kNegativeZeroBits = 0x80000000;
  const auto bits = std::bit_cast<std::uint32_t>(value);
  ShortDecimal decimal;
  if (!ShortDecimalOf(std::fabs(value), decimal) || bits == kNegativeZeroBits) {
    return WriteExactTextInFull(out, value);
  }
  // The minus written either way, and the digits after it only for a negative value: no branch
  // on the sign.
  char* const digits = out + (bits >> 31);
  *out = '-';
  // A whole number first, with no places to weigh.
  if (decimal.sixteenths == 0) return WriteWholeDigits(digits, decimal.whole);
  if (decimal.whole >= kExactShortestBelow[decimal.sixteenths]) {
    return WriteExactTextInFull(out, value);
  }
  return WriteShortDecimal(digits, decimal, true);
}

}  // namespace sq
