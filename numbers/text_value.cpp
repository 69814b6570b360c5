/*
 * Reads a number from text through ScanNumber, and cuts substrings into new strings, shortening a
 * count that overruns.
 */
#include "numbers/text_value.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "run/failure.h"

namespace sq {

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
  // substr throws for a position beyond the end; position 9 of "ABC" gives an empty string
  // instead.
  if (from >= text.size()) return std::string();
  return std::string(text.substr(from, static_cast<std::size_t>(count)));
}

std::string LastChars(std::string_view text, int count) {
  if (count < 0) Fail(kIllegalFunctionCall);
  // Capped so the subtraction can't wrap: 9 from "ABC" keeps 3, starting at 0.
  const auto keep = std::min(text.size(), static_cast<std::size_t>(count));
  return std::string(text.substr(text.size() - keep));
}

}  // namespace sq
