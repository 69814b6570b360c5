#include "numbers/answers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "numbers/failure.h"
#include "numbers/number_form.h"

namespace sq {

namespace {

constexpr const char* kOverflow = "Overflow";

// The most digits of a whole number read on the shortest path: every such number is a float
// exactly.
constexpr std::size_t kShortWhole = 7;

bool OnlyBlanksFrom(std::string_view line, std::size_t at) {
  return line.find_first_not_of(' ', std::min(at, line.size())) == std::string_view::npos;
}

// The smallest magnitude that rounds past the largest float.
constexpr double kFloatOverflow = 0x1.ffffffp127;

// The answer a line gives, from the number read at its start.
NumberAnswer AnswerOf(std::string_view line, const NumberScan& scanned) {
  if (scanned.error != NumberError::None) return {false, 0.0f, NumberErrorMessage(scanned.error)};
  if (!OnlyBlanksFrom(line, scanned.end)) return {};
  if (std::fabs(scanned.value) >= kFloatOverflow) return {false, 0.0f, kOverflow};
  return {true, static_cast<float>(scanned.value), nullptr};
}

}  // namespace

NumberAnswer ParseNumberAnswer(std::string_view line) {
  // A few digits alone, as most cells of a record are: that whole number, exactly.
  if (!line.empty() && line.size() <= kShortWhole) {
    std::uint32_t whole = 0;
    for (const char c : line) {
      const auto digit = static_cast<std::uint32_t>(c - '0');
      if (digit > 9) return AnswerOf(line, ScanNumber(line));
      whole = whole * 10 + digit;
    }
    return {true, static_cast<float>(whole), nullptr};
  }
  return AnswerOf(line, ScanNumber(line));
}

NumberAnswer ParseNumberAnswerInFull(std::string_view line) {
  return AnswerOf(line, ScanNumberInFull(line));
}

TextAnswer ParseTextAnswer(std::string_view line) {
  std::size_t at = line.find_first_not_of(' ');
  if (at == std::string_view::npos) return {true, {}};
  if (line[at] == '"') {
    const std::size_t close = line.find('"', at + 1);
    if (close == std::string_view::npos) return {true, std::string(line.substr(at + 1))};
    if (!OnlyBlanksFrom(line, close + 1)) return {};
    return {true, std::string(line.substr(at + 1, close - at - 1))};
  }
  const std::size_t comma = line.find(',', at);
  if (comma != std::string_view::npos) return {};
  std::string_view text = line.substr(at);
  text = text.substr(0, text.find_last_not_of(' ') + 1);
  return {true, std::string(text)};
}

int RoundToWhole(float value) {
  const double whole = std::nearbyint(static_cast<double>(value));
  if (!(whole >= -32768.0 && whole <= 32767.0)) Fail(kOverflow);
  return static_cast<int>(whole);
}

}  // namespace sq
