#include "records/result_cells.h"

namespace sq {

namespace {

std::string_view WithoutBlanks(std::string_view cell) {
  const std::size_t first = cell.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return cell.substr(first, cell.find_last_not_of(' ') - first + 1);
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The value of a run of digits, or none when it is empty, holds anything else, or passes
// `highest` (checked digit by digit, so a long run never overflows).
std::optional<std::int64_t> WholeNumber(std::string_view digits, std::int64_t highest) {
  if (digits.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : digits) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > highest) return std::nullopt;
  }
  return value;
}

}  // namespace

FinishCell ParseFinishInFull(std::string_view cell) {
  const std::string_view text = WithoutBlanks(cell);
  if (text.empty()) return {true, false, std::nullopt};
  if (text == "S" || text == "s") return {true, true, std::nullopt};
  const std::optional<std::int64_t> place = WholeNumber(text, 10);
  if (!place || *place < 1) return {};
  return {true, false, static_cast<int>(*place)};
}

PayoffCell ParseWinPayoffInFull(std::string_view cell, bool decimalComma) {
  const std::string_view text = WithoutBlanks(cell);
  if (text.empty()) return {true, std::nullopt};
  const std::size_t point = text.find_first_of(decimalComma ? ".," : ".");
  std::string_view fraction;
  if (point != std::string_view::npos) {
    fraction = text.substr(point + 1);
    if (fraction.empty() || fraction.size() > 2) return {};
  }
  const std::optional<std::int64_t> units = WholeNumber(text.substr(0, point), kMaxPayoffCents);
  const std::optional<std::int64_t> hundredths =
      fraction.empty() ? std::optional<std::int64_t>(0) : WholeNumber(fraction, 99);
  if (!units || !hundredths) return {};
  // One digit after the point is tenths.
  const std::int64_t cents = *units * 100 + *hundredths * (fraction.size() == 1 ? 10 : 1);
  if (cents > kMaxPayoffCents) return {};
  return {true, cents};
}

}  // namespace sq
