#include "numbers/exact_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "numbers/answers.h"
#include "numbers/short_decimal.h"

namespace sq {

namespace {

// A negative value too small for a float, written out: typed, it gives -0, which no text of
// zeros does. Any plainer text with fewer places reads as a float of its own or as 0.
constexpr std::string_view kNegativeZero = "-0.0000000000000000000000000000000000000000000001";
static_assert(kNegativeZero.size() <= kExactTextMost);

// Places after the point that fit the text with its sign and "0.".
constexpr int kMostPlaces = static_cast<int>(kExactTextMost) - 3;

bool ReadsBackAs(std::string_view text, float value) {
  const NumberAnswer answer = ParseNumberAnswer(text);
  return answer.accepted &&
         std::bit_cast<std::uint32_t>(answer.value) == std::bit_cast<std::uint32_t>(value);
}

// The whole parts below which a whole number of sixteenths has its exact decimal as its
// shortest text, by its sixteenths left over. With places, the exact decimal's last place is a 5,
// so every text with fewer places lies 5 * 10^-places or more away from it, and such a text reads
// as another float when that is more than half the spacing of floats, which from 2^e up is
// 2^(e-24): the exact decimal stands while 10^places < 5 * 2^(24-e). A whole number below 2^24
// always does.
constexpr std::array<std::uint32_t, 16> kShortestBelow = [] {
  constexpr std::uint32_t kByPlaces[] = {1U << 24, 1U << 23, 1U << 20, 1U << 17, 1U << 14};
  std::array<std::uint32_t, 16> limits{};
  for (std::size_t i = 0; i < limits.size(); ++i) {
    limits[i] = kByPlaces[static_cast<std::size_t>(kSixteenthPlaces[i].count)];
  }
  return limits;
}();

[[gnu::noinline]] char* WriteInFull(char* out, float value) {
  char* const limit = out + kExactTextMost;
  if (value == 0 && std::signbit(value)) {
    return std::copy(kNegativeZero.begin(), kNegativeZero.end(), out);
  }
  // Only a value no answer can give, infinite or not a number, is written as it stands.
  if (!std::isfinite(value)) return std::to_chars(out, limit, value).ptr;
  // The shortest plain text that reads back as a float when read straight to one. The answer
  // parse reads through a wider value first, which can land on the neighbouring float (of all
  // floats, ±7.038531e-26 alone do): then more places are taken until it does not.
  char* end = std::to_chars(out, limit, value, std::chars_format::fixed).ptr;
  if (ReadsBackAs(std::string_view(out, end), value)) return end;
  for (int places = 1; places <= kMostPlaces; ++places) {
    const std::to_chars_result written =
        std::to_chars(out, limit, static_cast<double>(value), std::chars_format::fixed, places);
    if (written.ec == std::errc() && ReadsBackAs(std::string_view(out, written.ptr), value)) {
      return written.ptr;
    }
  }
  // Not reached: every finite float reads back within the places that fit.
  return std::to_chars(out, limit, value, std::chars_format::fixed).ptr;
}

}  // namespace

char* WriteExactText(char* out, float value) {
  // Whole numbers and sixteenths whose exact decimal is their shortest text, the most of a
  // record's numbers (0, posts, counts, halves, ratings): that text reads back exactly, since the
  // answer parse divides its digits by a power of ten, both exact, and the quotient is the float
  // itself. A negative zero is not one of them.
  constexpr std::uint32_t kNegativeZeroBits = 0x80000000;
  const auto bits = std::bit_cast<std::uint32_t>(value);
  ShortDecimal decimal;
  if (!ShortDecimalOf(std::fabs(value), decimal) || bits == kNegativeZeroBits) {
    return WriteInFull(out, value);
  }
  // The minus written either way, and the digits after it only for a negative value: no branch
  // on the sign.
  char* const digits = out + (bits >> 31);
  *out = '-';
  // A whole number first, with no places to weigh.
  if (decimal.sixteenths == 0) return WriteWholeDigits(digits, decimal.whole);
  if (decimal.whole >= kShortestBelow[decimal.sixteenths]) return WriteInFull(out, value);
  return WriteShortDecimal(digits, decimal, true);
}

std::string ExactText(float value) {
  char text[kExactTextMost];
  return std::string(text, WriteExactText(text, value));
}

std::string ExactTextInFull(float value) {
  char text[kExactTextMost];
  return std::string(text, WriteInFull(text, value));
}

}  // namespace sq
