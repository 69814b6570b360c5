#include "numbers/exact_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

#include "numbers/answers.h"

namespace sq {

namespace {

// Enough digits for any double, which is more than any float needs.
constexpr int kMostDigits = 17;

// Every whole number up to here is a float of its own.
constexpr float kExactWhole = 16777216;

// A negative value too small for a float: typed, it gives -0, which no text of zeros does.
constexpr const char* kNegativeZero = "-1e-46";

bool ReadsBackAs(const std::string& text, float value) {
  const NumberAnswer answer = ParseNumberAnswer(text);
  return answer.accepted &&
         std::bit_cast<std::uint32_t>(answer.value) == std::bit_cast<std::uint32_t>(value);
}

template <typename... Format>
std::string Written(auto value, Format... format) {
  char buffer[64];
  const std::to_chars_result written =
      std::to_chars(buffer, buffer + sizeof buffer, value, format...);
  return std::string(buffer, written.ptr);
}

}  // namespace

std::string ExactText(float value) {
  if (value == 0 && std::signbit(value)) return kNegativeZero;
  // A whole number that a float holds exactly is its digits, which read back exactly.
  if (value == std::trunc(value) && std::fabs(value) <= kExactWhole) return Written(value);
  // The shortest text that reads back as a float when read straight to one. The answer parse
  // reads through a wider value first, which can land on the neighbouring float (of all floats,
  // 7.038531e-26 alone does): then more digits are taken until it does not.
  std::string text = Written(value);
  if (ReadsBackAs(text, value)) return text;
  for (int digits = 1; digits <= kMostDigits; ++digits) {
    text = Written(static_cast<double>(value), std::chars_format::general, digits);
    if (ReadsBackAs(text, value)) return text;
  }
  // Only a value no answer can give, infinite or not a number, is left.
  return text;
}

}  // namespace sq
