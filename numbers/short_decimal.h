#pragma once

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace sq {

// A float that is a whole number of sixteenths below 2^24: the numbers a record and a ratings
// table mostly hold (whole figures, halves, quarters), split with whole-number arithmetic alone
// into its whole part and the sixteenths left over. The short paths of FormatNumber and
// ExactText write them; their pieces are defined here, so that each short path compiles into
// one piece.
struct ShortDecimal {
  std::uint32_t whole = 0;
  std::uint32_t sixteenths = 0;  // left over, 0 to 15
};

// The magnitude's decimal, when it is a whole number of sixteenths below 2^24; false for any
// other (not a number included).
inline bool ShortDecimalOf(float magnitude, ShortDecimal& decimal) {
  // A magnitude's bits order as the magnitudes do, and those of infinity and not a number lie
  // above every finite float's.
  constexpr std::uint32_t kBeyondShort = 0x4B800000;  // 2^24
  if (std::bit_cast<std::uint32_t>(magnitude) >= kBeyondShort) return false;
  // Times 16 is exact, and below 2^28 the float is a whole number exactly when it converts to one.
  const float scaled = magnitude * 16;
  const auto sixteenths = static_cast<std::int32_t>(scaled);
  if (static_cast<float>(sixteenths) != scaled) return false;
  decimal.whole = static_cast<std::uint32_t>(sixteenths) >> 4;
  decimal.sixteenths = static_cast<std::uint32_t>(sixteenths) & 15;
  return true;
}

// The decimal places of each number of sixteenths: as many as it takes (1/16 = .0625), the last
// of them never a zero.
struct SixteenthPlaces {
  int count;
  char digits[4];  // the places, the rest zeros
};
inline constexpr SixteenthPlaces kSixteenthPlaces[16] = {
    {0, {}},         {4, {'0', '6', '2', '5'}}, {3, {'1', '2', '5'}}, {4, {'1', '8', '7', '5'}},
    {2, {'2', '5'}}, {4, {'3', '1', '2', '5'}}, {3, {'3', '7', '5'}}, {4, {'4', '3', '7', '5'}},
    {1, {'5'}},      {4, {'5', '6', '2', '5'}}, {3, {'6', '2', '5'}}, {4, {'6', '8', '7', '5'}},
    {2, {'7', '5'}}, {4, {'8', '1', '2', '5'}}, {3, {'8', '7', '5'}}, {4, {'9', '3', '7', '5'}},
};

// The most characters WriteShortDecimal writes: eight whole digits, the point and four places.
inline constexpr int kShortDecimalMost = 13;

// The digits of each whole number below 1000, and how many they are, four bytes a number.
struct UpToThreeDigits {
  char digits[3];
  char count;
};
inline constexpr auto kUpToThreeDigits = [] {
  std::array<UpToThreeDigits, 1000> table{};
  for (std::uint32_t n = 0; n < table.size(); ++n) {
    UpToThreeDigits& entry = table[n];
    entry.count = static_cast<char>(n < 10 ? 1 : n < 100 ? 2 : 3);
    for (std::uint32_t rest = n, at = static_cast<std::uint32_t>(entry.count); at-- > 0;
         rest /= 10) {
      entry.digits[at] = static_cast<char>('0' + rest % 10);
    }
  }
  return table;
}();

// The three digits of each whole number below 1000, zeros before them, four bytes a number:
// the last three digits of a longer one.
inline constexpr auto kThreeDigits = [] {
  std::array<std::array<char, 4>, 1000> table{};
  for (std::uint32_t n = 0; n < table.size(); ++n) {
    table[n] = {static_cast<char>('0' + n / 100), static_cast<char>('0' + n / 10 % 10),
                static_cast<char>('0' + n % 10), '\0'};
  }
  return table;
}();

// Writes a whole number of four digits to eight: kept apart, so that a writer of the usual
// figures' few digits keeps to a small function. Below a million, as race numbers are, the
// thousands and the last three digits come from the tables.
[[gnu::noinline]] inline char* WriteLongerWholeDigits(char* out, std::uint32_t whole) {
  constexpr std::uint32_t kThousand = 1000;
  if (whole >= kThousand * kThousand) return std::to_chars(out, out + 8, whole).ptr;
  const UpToThreeDigits& thousands = kUpToThreeDigits[whole / kThousand];
  std::memcpy(out, &thousands, sizeof thousands);
  out += thousands.count;
  std::memcpy(out, kThreeDigits[whole % kThousand].data(), 4);
  return out + 3;
}

// Writes the whole number (below 10^8), the one to three digits of most figures at once.
inline char* WriteWholeDigits(char* out, std::uint32_t whole) {
  if (whole < kUpToThreeDigits.size()) {
    // All four bytes at once, of which the one past the digits is written over or left past the
    // end.
    std::memcpy(out, &kUpToThreeDigits[whole], sizeof(UpToThreeDigits));
    return out + kUpToThreeDigits[whole].count;
  }
  return WriteLongerWholeDigits(out, whole);
}

// Writes the decimal in fixed notation, with a "0" before the point of a magnitude below 1 only
// when asked (0 itself is always "0"). Returns the end of what it wrote.
inline char* WriteShortDecimal(char* out, const ShortDecimal& decimal, bool zeroBeforePoint) {
  if (decimal.sixteenths == 0) return WriteWholeDigits(out, decimal.whole);
  if (decimal.whole != 0 || zeroBeforePoint) out = WriteWholeDigits(out, decimal.whole);
  const SixteenthPlaces& places = kSixteenthPlaces[decimal.sixteenths];
  *out = '.';
  // All four places at once, of which those past the count are written over or left past the end.
  std::memcpy(out + 1, places.digits, sizeof places.digits);
  return out + 1 + places.count;
}

}  // namespace sq
