/*
 * Turns a finished answer line into a number or a text, and rounds a number to a 16-bit whole one.
 * Bad input to the parses comes back as a refused answer, while RoundToWhole calls Fail.
 */
#include "numbers/answers.h"

#include <algorithm>
#include <cmath>

#include "numbers/number_form.h"
#include "run/failure.h"

namespace sq {

namespace {

constexpr const char* kOverflow = "Overflow";

bool OnlyBlanksFrom(std::string_view line, std::size_t at) {
  return line.find_first_not_of(' ', std::min(at, line.size())) == std::string_view::npos;
}

// The smallest magnitude that rounds past the largest float.
constexpr double kFloatOverflow = 0x1.ffffffp127;

// The answer a line gives, from the number read at its start.
NumberAnswer AnswerOf(std::string_view line, const NumberScan& scanned) {
  // A scan error goes first because its message has to reach the caller; stray text after a good
  // number, as in "12 abc", is refused without one.
  if (scanned.error != NumberError::None) return {false, 0.0f, NumberErrorMessage(scanned.error)};
  if (!OnlyBlanksFrom(line, scanned.end)) return {};
  // Exactly halfway between the largest float and 2^128, a tie that rounds up, hence >=.
  if (std::fabs(scanned.value) >= kFloatOverflow) return {false, 0.0f, kOverflow};
  return {true, static_cast<float>(scanned.value), nullptr};
}

}  // namespace

NumberAnswer ParseNumberAnswerInFull(std::string_view line) {
  return AnswerOf(line, ScanNumber(line));
}

TextAnswer ParseTextAnswer(std::string_view line) {
  std::size_t at = line.find_first_not_of(' ');
  if (at == std::string_view::npos) return {true, {}};
  if (line[at] == '"') {
    const std::size_t close = line.find('"', at + 1);
    // An unclosed quote takes the rest of the line, trailing blanks included.
    if (close == std::string_view::npos) return {true, std::string(line.substr(at + 1))};
    if (!OnlyBlanksFrom(line, close + 1)) return {};
    return {true, std::string(line.substr(at + 1, close - at - 1))};
  }
  // Outside quotes a comma refuses the line; within them it is text.
  const std::size_t comma = line.find(',', at);
  if (comma != std::string_view::npos) return {};
  std::string_view text = line.substr(at);
  text = text.substr(0, text.find_last_not_of(' ') + 1);
  return {true, std::string(text)};
}

int RoundToWhole(float value) {
  const double whole = std::nearbyint(static_cast<double>(value));
  // Tested after rounding: -32768.5 gives -32768 and passes, 32767.5 gives 32768 and fails. The
  // negated form also catches NaN.
  if (!(whole >= -32768.0 && whole <= 32767.0)) Fail(kOverflow);
  return static_cast<int>(whole);
}

}  // namespace sq
