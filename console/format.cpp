#include "console/format.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "console/failure.h"

namespace sq {

namespace {

// A positive decimal number: the digits (most significant first, no leading zero) read as a
// whole number, times 10 to the power `exponent`.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

// Multiplies a little-endian string of decimal digit values by a small factor.
void MultiplyDigits(std::string& littleEndian, int factor) {
  int carry = 0;
  for (char& digit : littleEndian) {
    const int product = digit * factor + carry;
    digit = static_cast<char>(product % 10);
    carry = product / 10;
  }
  while (carry != 0) {
    littleEndian.push_back(static_cast<char>(carry % 10));
    carry /= 10;
  }
}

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

  std::string littleEndian;
  for (; mantissa != 0; mantissa /= 10) littleEndian.push_back(static_cast<char>(mantissa % 10));
  for (int i = 0; i < binaryExponent; ++i) MultiplyDigits(littleEndian, 2);
  for (int i = 0; i > binaryExponent; --i) MultiplyDigits(littleEndian, 5);

  Decimal decimal;
  decimal.exponent = binaryExponent < 0 ? binaryExponent : 0;
  for (auto it = littleEndian.rbegin(); it != littleEndian.rend(); ++it) {
    decimal.digits.push_back(static_cast<char>('0' + *it));
  }
  return decimal;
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
  digits.insert(digits.begin(), '1');
  digits.pop_back();
  ++decimal.exponent;
}

void DropTrailingZeros(Decimal& decimal) {
  while (decimal.digits.size() > 1 && decimal.digits.back() == '0') {
    decimal.digits.pop_back();
    ++decimal.exponent;
  }
}

// Writes the digits of the magnitude in fixed or exponent notation.
std::string Notation(const Decimal& decimal) {
  const std::string& digits = decimal.digits;
  const int n = static_cast<int>(digits.size());
  const int e = decimal.exponent;
  if (e >= -7 && e <= 7 && n + e <= 7) {
    if (e >= 0) return digits + std::string(static_cast<std::size_t>(e), '0');
    if (n + e > 0) {
      const auto whole = static_cast<std::size_t>(n + e);
      return digits.substr(0, whole) + "." + digits.substr(whole);
    }
    return "." + std::string(static_cast<std::size_t>(-(n + e)), '0') + digits;
  }

  std::string text(1, digits[0]);
  if (n > 1) text += "." + digits.substr(1);
  const int power = n + e - 1;
  text += power < 0 ? "E-" : "E+";
  std::string powerDigits = std::to_string(power < 0 ? -power : power);
  if (powerDigits.size() < 2) powerDigits.insert(0, "0");
  return text + powerDigits;
}

}  // namespace

std::string FormatNumber(float value) {
  if (value == 0.0f) return " 0 ";
  const std::string sign = std::signbit(value) ? "-" : " ";
  const float magnitude = std::fabs(value);
  // Nothing the program computes is infinite or undefined; should such a value arise it is still
  // written in the same frame of sign place and trailing blank.
  if (std::isnan(value)) return sign + "NAN ";
  if (std::isinf(value)) return sign + "INF ";

  Decimal decimal = ExactDecimal(magnitude);
  RoundHalfUp(decimal, 16);
  RoundHalfUp(decimal, 7);
  DropTrailingZeros(decimal);
  return sign + Notation(decimal) + " ";
}

TextValue ValueOfText(std::string_view text) {
  const NumberScan scan = ScanNumber(text);
  return TextValue{scan.value, scan.error};
}

std::string FirstChars(std::string_view text, int count) {
  if (count < 0) Fail(kIllegalFunctionCall);
  return std::string(text.substr(0, static_cast<std::size_t>(count)));
}

std::string MiddleChars(std::string_view text, int start, int count) {
  if (count < 0 || start < 1) Fail(kIllegalFunctionCall);
  const auto from = static_cast<std::size_t>(start - 1);
  if (from >= text.size()) return std::string();
  return std::string(text.substr(from, static_cast<std::size_t>(count)));
}

std::string LastChars(std::string_view text, int count) {
  if (count < 0) Fail(kIllegalFunctionCall);
  const auto keep = std::min(text.size(), static_cast<std::size_t>(count));
  return std::string(text.substr(text.size() - keep));
}

}  // namespace sq
