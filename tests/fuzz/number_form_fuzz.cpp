// Feeds arbitrary answers to the number form and the answer parses: they must never crash, and
// what they report must be consistent with the text they were given.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/line_input.h"
#include "numbers/format.h"
#include "numbers/number_form.h"
#include "numbers/text_value.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const sq::NumberScan scan = sq::ScanNumber(text);
  if (scan.end > text.size()) std::abort();
  if (scan.error == sq::NumberError::None && std::isnan(scan.value)) std::abort();
  const sq::TextValue value = sq::ValueOfText(text);
  if (value.error != scan.error) std::abort();
  const sq::NumberAnswer number = sq::ParseNumberAnswer(text);
  if (number.accepted) {
    if (!std::isfinite(number.value)) std::abort();
    const std::string shown = sq::FormatNumber(number.value);
    if (shown.size() < 3 || shown.size() > 14 || shown.back() != ' ') std::abort();
  }
  const sq::TextAnswer answer = sq::ParseTextAnswer(text);
  if (answer.accepted && answer.value.size() > text.size()) std::abort();
  return 0;
}
