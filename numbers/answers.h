#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sq {

// The most characters an answer line takes, typed or read from a file.
inline constexpr std::size_t kMaxAnswerLength = 255;

// To the nearest whole number, halves to the even neighbour; outside -32768 to 32767 the run
// ends with "Overflow".
int RoundToWhole(float value);

// The parses of a finished answer line, for AskNumber and AskText. A refused answer gives no
// value; when the refusal has a message of its own ("Overflow", "Type mismatch") it is set.
struct NumberAnswer {
  bool accepted = false;
  float value = 0.0f;
  const char* message = nullptr;
};
// Digits alone (up to seven) and halves (up to five digits and ".5") are read on a short path;
// other plain decimals on ScanNumber's.
NumberAnswer ParseNumberAnswer(std::string_view line);

// The short path: the value of up to seven digits alone, or of up to five followed by ".5",
// which every such text is exactly as a float; false for any other text. Inline, for a reader
// of many cells.
inline bool ReadShortNumber(std::string_view line, float& value) {
  // One digit, the most common answer of all.
  if (line.size() == 1) {
    const auto digit = static_cast<std::uint32_t>(line[0] - '0');
    value = static_cast<float>(digit);
    return digit <= 9;
  }
  constexpr std::size_t kMostWholeDigits = 7;
  constexpr std::size_t kMostHalfDigits = 5;
  const bool half = line.size() >= 2 && line.substr(line.size() - 2) == ".5";
  const std::string_view digits = half ? line.substr(0, line.size() - 2) : line;
  if (digits.size() > (half ? kMostHalfDigits : kMostWholeDigits) || (digits.empty() && !half)) {
    return false;
  }
  std::uint32_t whole = 0;
  for (const char c : digits) {
    const auto digit = static_cast<std::uint32_t>(c - '0');
    if (digit > 9) return false;
    whole = whole * 10 + digit;
  }
  value = static_cast<float>(whole) + (half ? 0.5f : 0.0f);
  return true;
}
// The same parse on the general reading of the number form alone (ScanNumberInFull), for the
// tests and the benchmarks that hold ParseNumberAnswer's short path to it.
NumberAnswer ParseNumberAnswerInFull(std::string_view line);

struct TextAnswer {
  bool accepted = false;
  std::string value;
};
TextAnswer ParseTextAnswer(std::string_view line);

}  // namespace sq
