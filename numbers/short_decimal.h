#pragma once

#include <bit>
#include <charconv>
#include <cstdint>
#include <optional>

namespace sq {

// The exact decimal of a float that is a whole number of sixteenths below 2^24: the numbers a
// record and a ratings table mostly hold (whole figures, halves, quarters), found with
// whole-number arithmetic alone. The short paths of FormatNumber and ExactText write them; both
// functions are defined here, so that each short path compiles into one piece.
struct ShortDecimal {
  std::uint32_t whole = 0;
  std::uint32_t fraction = 0;  // the places after the point, read as a whole number
  int places = 0;              // 0 to 4; when above 0, the last of them is not a zero
  int binaryExponent = 0;      // 2^binaryExponent <= magnitude < 2^(binaryExponent + 1)
};

// Nothing for a magnitude that is not a whole number of sixteenths, or not below 2^24 (not a
// number included); 0 is the whole number 0, its binary exponent that of the smallest normal.
inline std::optional<ShortDecimal> ShortDecimalOf(float magnitude) {
  constexpr float kBeyondShort = 16777216;  // 2^24
  constexpr int kMostPlaces = 4;
  static constexpr std::uint32_t kPowersOfFive[] = {1, 5, 25, 125, 625};
  if (!(magnitude >= 0 && magnitude < kBeyondShort)) return std::nullopt;
  // Times 16 is exact, and below 2^28 the float is a whole number exactly when it converts to one.
  const float scaled = magnitude * 16;
  const auto sixteenths = static_cast<std::uint32_t>(scaled);
  if (static_cast<float>(sixteenths) != scaled) return std::nullopt;
  ShortDecimal decimal;
  decimal.whole = sixteenths >> 4;
  // The sixteenths left over, with the fraction made as short as it goes: odd / 2^places, whose
  // decimal is odd * 5^places over 10^places and ends in a 5.
  if (const std::uint32_t rest = sixteenths & 15; rest != 0) {
    const int halvings = std::countr_zero(rest);
    decimal.places = kMostPlaces - halvings;
    decimal.fraction = (rest >> halvings) * kPowersOfFive[decimal.places];
  }
  // A multiple of 1/16 is a normal float or 0, so its biased exponent field gives the power of
  // two.
  decimal.binaryExponent =
      static_cast<int>((std::bit_cast<std::uint32_t>(magnitude) >> 23) & 0xFF) - 127;
  return decimal;
}

// The most characters WriteShortDecimal writes: eight whole digits, the point and four places.
inline constexpr int kShortDecimalMost = 13;

// Writes the decimal in fixed notation, with a "0" before the point of a magnitude below 1 only
// when asked (0 itself is always "0"). Returns the end of what it wrote.
inline char* WriteShortDecimal(char* out, const ShortDecimal& decimal, bool zeroBeforePoint) {
  if (decimal.whole != 0 || zeroBeforePoint || decimal.places == 0) {
    out = std::to_chars(out, out + 8, decimal.whole).ptr;
  }
  if (decimal.places == 0) return out;
  *out++ = '.';
  std::uint32_t fraction = decimal.fraction;
  for (int i = decimal.places; i-- > 0; fraction /= 10) {
    out[i] = static_cast<char>('0' + fraction % 10);
  }
  return out + decimal.places;
}

}  // namespace sq
