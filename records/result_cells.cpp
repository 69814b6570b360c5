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

PayoffCell ParseWinPayoff(std::string_view cell, bool decimalComma) {
  const std::string_view text = WithoutBlanks(cell);
  if (text.empty()) return {true, std::nullopt};
  // The units, checked digit by digit so that a long run never overflows.
  std::int64_t units = 0;
  std::size_t at = 0;
  for (; at < text.size() && IsDigit(text[at]); ++at) {
    units = units * 10 + (text[at] - '0');
    if (units > kMaxPayoffCents) return {};
  }
  if (at == 0) return {};
  std::int64_t cents = units * 100;
  if (at < text.size()) {
    if (text[at] != '.' && !(decimalComma && text[at] == ',')) return {};
    // One digit after the point is tenths, two are cents.
    const std::string_view fraction = text.substr(at + 1);
    if (fraction.empty() || fraction.size() > 2 || !IsDigit(fraction[0])) return {};
    cents += (fraction[0] - '0') * 10;
    if (fraction.size() == 2) {
      if (!IsDigit(fraction[1])) return {};
      cents += fraction[1] - '0';
    }
  }
  if (cents > kMaxPayoffCents) return {};
  return {true, cents};
}

}  // namespace sq
