#include "numbers/short_decimal.h"

#include <algorithm>
#include <bit>
#include <charconv>

namespace sq {

namespace {

constexpr float kBeyondShort = 16777216;  // 2^24
constexpr int kMostPlaces = 4;
constexpr std::uint64_t kPowersOfFive[] = {1, 5, 25, 125, 625};
constexpr std::uint64_t kPowersOfTen[] = {1, 10, 100, 1000, 10000};

}  // namespace

std::optional<ShortDecimal> ShortDecimalOf(float magnitude) {
  if (!(magnitude > 0 && magnitude < kBeyondShort)) return std::nullopt;
  // Times 16 is exact, and below 2^28 the float is a whole number exactly when it converts to one.
  const float scaled = magnitude * 16;
  const auto sixteenths = static_cast<std::uint32_t>(scaled);
  if (static_cast<float>(sixteenths) != scaled) return std::nullopt;
  // sixteenths / 2^4 with the fraction made as short as it goes: odd / 2^places, whose decimal
  // is odd * 5^places over 10^places and ends in a 5.
  const int halvings = std::min(std::countr_zero(sixteenths), kMostPlaces);
  ShortDecimal decimal;
  decimal.places = kMostPlaces - halvings;
  decimal.digits = std::uint64_t{sixteenths >> halvings} *
                   kPowersOfFive[static_cast<std::size_t>(decimal.places)];
  // A multiple of 1/16 is a normal float, so its biased exponent field gives the power of two.
  decimal.binaryExponent =
      static_cast<int>((std::bit_cast<std::uint32_t>(magnitude) >> 23) & 0xFF) - 127;
  return decimal;
}

char* WriteShortDecimal(char* out, const ShortDecimal& decimal, bool zeroBeforePoint) {
  const auto places = static_cast<std::size_t>(decimal.places);
  const std::uint64_t scale = kPowersOfTen[places];
  const std::uint64_t whole = decimal.digits / scale;
  if (whole != 0 || zeroBeforePoint) out = std::to_chars(out, out + 8, whole).ptr;
  if (places == 0) return out;
  *out++ = '.';
  std::uint64_t fraction = decimal.digits % scale;
  for (std::size_t i = places; i-- > 0; fraction /= 10) {
    out[i] = static_cast<char>('0' + fraction % 10);
  }
  return out + places;
}

}  // namespace sq
