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

}  // namespace

char* WriteExactTextInFull(char* out, float value) {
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

std::string ExactText(float value) {
  char text[kExactTextMost];
  return std::string(text, WriteExactText(text, value));
}

std::string ExactTextInFull(float value) {
  char text[kExactTextMost];
  return std::string(text, WriteExactTextInFull(text, value));
}

}  // namespace sq
