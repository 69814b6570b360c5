#include "numbers/format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "numbers/short_decimal.h"

namespace sq {

namespace {

// A positive decimal number: the digits (most significant first, no leading zero) read as a
// whole number, times 10 to the power `exponent`.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

// A whole number in base 10^9, least significant limb first. A float's exact value needs at
// most 112 digits (the smallest subnormal is 2^-149, whose digits are those of 5^149).
class WholeNumber {
 public:
  explicit WholeNumber(std::uint32_t value) {
    for (; value != 0; value /= kBase) limbs_[size_++] = value % kBase;
  }

  void Multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < size_; ++i) {
      const std::uint64_t product = std::uint64_t{limbs_[i]} * factor + carry;
      limbs_[i] = static_cast<std::uint32_t>(product % kBase);
      carry = product / kBase;
    }
    for (; carry != 0; carry /= kBase) limbs_[size_++] = static_cast<std::uint32_t>(carry % kBase);
  }

  // Multiplies by base^count for a base of 2 or 5, in steps of the largest power of the base
  // below 2^32, so that every product stays inside 64 bits.
  void MultiplyByPower(std::uint32_t base, int count) {
    const int step = base == 2 ? 31 : 13;
    const std::uint32_t full = base == 2 ? 0x80000000U : 1220703125U;  // 2^31, 5^13
    for (; count >= step; count -= step) Multiply(full);
    std::uint32_t rest = 1;
    for (; count > 0; --count) rest *= base;
    Multiply(rest);
  }

  std::string Digits() const {
    std::string digits = std::to_string(limbs_[size_ - 1]);
    for (std::size_t i = size_ - 1; i-- > 0;) {
      const std::string limb = std::to_string(limbs_[i]);
      digits.append(9 - limb.size(), '0');
      digits.append(limb);
    }
    return digits;
  }

 private:
  static constexpr std::uint32_t kBase = 1000000000;
  std::array<std::uint32_t, 13> limbs_{};
  std::size_t size_ = 0;
};

// The exact decimal value of a finite, nonzero float magnitude. The float is m * 2^e with a whole
// m; for e < 0 that is m * 5^-e * 10^e, so only whole-number multiplications are needed.
Decimal ExactDecimal(float magnitude) {
  const auto bits = std::bit_cast<std::uint32_t>(magnitude);
  const auto biased = static_cast<int>((bits >> 23) & 0xFF);
  std::uint32_t mantissa = bits & 0x7FFFFF;
  int binaryExponent = -149;
  if (biased != 0) {
    mantissa |= 0x800000;
    binaryExponent = biased - 150;
  }
  // With m made odd the multiplications are as few as they can be.
  const int trailingZeros = std::countr_zero(mantissa);
  mantissa >>= trailingZeros;
  binaryExponent += trailingZeros;

  WholeNumber whole(mantissa);
  if (binaryExponent > 0) whole.MultiplyByPower(2, binaryExponent);
  if (binaryExponent < 0) whole.MultiplyByPower(5, -binaryExponent);
  return Decimal{whole.Digits(), binaryExponent < 0 ? binaryExponent : 0};
}

// Keeps at most `keep` significant digits, adding one to the last kept digit when the first
// dropped one is 5 or more. A carry out of the top leaves 1 followed by zeros, one place higher.
void RoundHalfUp(Decimal& decimal, std::size_t keep) {
  std::string& digits = decimal.digits;
  if (digits.size() <= keep) return;
  const bool up = digits[keep] >= '5';
  decimal.exponent += static_cast<int>(digits.size() - keep);
  digits.resize(keep);
  if (!up) return;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  digits.front() = '1';  // all nines became zeros
  ++decimal.exponent;
}

void DropTrailingZeros(Decimal& decimal) {
  while (decimal.digits.size() > 1 && decimal.digits.back() == '0') {
    decimal.digits.pop_back();
    ++decimal.exponent;
  }
}

// Appends the digits of the magnitude in fixed or exponent notation.
void AppendNotation(const Decimal& decimal, std::string& text) {
  const std::string_view digits = decimal.digits;
  const int n = static_cast<int>(digits.size());
  const int e = decimal.exponent;
  if (e >= -7 && e <= 7 && n + e <= 7) {
    if (e >= 0) {
      text.append(digits);
      text.append(static_cast<std::size_t>(e), '0');
    } else if (n + e > 0) {
      const auto whole = static_cast<std::size_t>(n + e);
      text.append(digits.substr(0, whole));
      text.push_back('.');
      text.append(digits.substr(whole));
    } else {
      text.push_back('.');
      text.append(static_cast<std::size_t>(-(n + e)), '0');
      text.append(digits);
    }
    return;
  }

  text.push_back(digits[0]);
  if (n > 1) {
    text.push_back('.');
    text.append(digits.substr(1));
  }
  const int power = n + e - 1;
  text.append(power < 0 ? "E-" : "E+");
  const int places = power < 0 ? -power : power;
  if (places < 10) text.push_back('0');
  text.append(std::to_string(places));
}

// Every text of the format, by the exact decimal of the value.
void AppendInFull(std::string& text, float value) {
  if (value == 0.0f) {
    text.append(" 0 ");
    return;
  }
  text.push_back(std::signbit(value) ? '-' : ' ');
  if (std::isfinite(value)) {
    Decimal decimal = ExactDecimal(std::fabs(value));
    // Two roundings, not one: the text is the value's 16-digit decimal rounded to seven digits.
    // The two differ from a single rounding to seven only where the eighth digit is 4, the
    // ninth to the sixteenth are nines and the seventeenth is 5 or more: the first pass carries
    // those up into a 5, which the second then rounds up.
    RoundHalfUp(decimal, 16);
    RoundHalfUp(decimal, 7);
    DropTrailingZeros(decimal);
    AppendNotation(decimal, text);
  } else {
    // Nothing the program computes is infinite or undefined; should such a value arise it is
    // still written in the frame of sign place and trailing blank.
    text.append(std::isnan(value) ? "NAN" : "INF");
  }
  text.push_back(' ');
}

// The whole parts below which a whole number of sixteenths has at most seven digits, by its
// sixteenths left over: then it is written as it stands, with nothing to round, no zero to drop,
// and fixed notation with no zero before the point.
constexpr std::array<std::uint32_t, 16> kSevenDigitsBelow = [] {
  constexpr std::uint32_t kByPlaces[] = {10000000, 1000000, 100000, 10000, 1000};
  std::array<std::uint32_t, 16> limits{};
  for (std::size_t i = 0; i < limits.size(); ++i) {
    limits[i] = kByPlaces[static_cast<std::size_t>(kSixteenthPlaces[i].count)];
  }
  return limits;
}();

static_assert(kShortDecimalMost + 2 <= static_cast<int>(kFormattedNumberMost));

// The exact decimal's text written at out. Kept apart, so that the short path of
// WriteFormattedNumber compiles into a small function of its own.
[[gnu::noinline]] char* WriteInFull(char* out, float value) {
  std::string text;
  AppendInFull(text, value);
  return std::copy(text.begin(), text.end(), out);
}

}  // namespace

char* WriteFormattedNumber(char* out, float value) {
  // Whole numbers and sixteenths of seven digits at most, the most of a ratings table's figures
  // (605, 612.5, -3, 0), as the short decimal writes them; every other value by its exact decimal.
  ShortDecimal decimal;
  if (!ShortDecimalOf(std::fabs(value), decimal) ||
      decimal.whole >= kSevenDigitsBelow[decimal.sixteenths]) {
    return WriteInFull(out, value);
  }
  // A negative zero goes out as 0 does.
  *out++ = std::bit_cast<std::uint32_t>(value) > 0x80000000 ? '-' : ' ';
  out = WriteShortDecimal(out, decimal, false);
  *out++ = ' ';
  return out;
}

std::string FormatNumber(float value) {
  char text[kFormattedNumberMost];
  return std::string(text, WriteFormattedNumber(text, value));
}

std::string FormatNumberInFull(float value) {
  std::string text;
  AppendInFull(text, value);
  return text;
}

}  // namespace sq
