#include "numbers/cents_text.h"

#include <charconv>

namespace sq {

char* WriteCentsText(char* out, std::int64_t cents) {
  // In unsigned arithmetic, so the most negative amount has a magnitude too.
  const std::uint64_t magnitude =
      cents < 0 ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
  const std::uint64_t hundredths = magnitude % 100;
  if (cents < 0) *out++ = '-';
  out = std::to_chars(out, out + kCentsTextMost - 4, magnitude / 100).ptr;
  *out++ = '.';
  *out++ = static_cast<char>('0' + hundredths / 10);
  *out++ = static_cast<char>('0' + hundredths % 10);
  return out;
}

std::string CentsText(std::int64_t cents) {
  char text[kCentsTextMost];
  return std::string(text, WriteCentsText(text, cents));
}

}  // namespace sq
