#include "text/utf8.h"

#include <cstdint>

#include "text/byte_classes.h"

namespace sq {

Utf8Char ReadUtf8(std::string_view bytes) {
  using Kind = Utf8Char::Kind;
  if (bytes.empty()) return {Kind::Incomplete};
  const auto lead = static_cast<std::uint8_t>(bytes[0]);
  if (lead < 0x80) return {Kind::Complete, lead, 1};
  // The length a lead byte announces, and the range its second byte must fall in: narrower
  // than 80 to BF where a wider range would allow overlong forms, surrogates (ED A0 up) or
  // characters beyond U+10FFFF (F4 90 up).
  std::size_t length = 0;
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {Kind::Invalid, 0, 1};  // a continuation byte, C0, C1 or F5 up: never a lead
  }
  char32_t glyph = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) return {Kind::Incomplete};
    const auto next = static_cast<std::uint8_t>(bytes[i]);
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return {Kind::Invalid, 0, i};
    glyph = (glyph << 6) | (next & 0x3F);
  }
  return {Kind::Complete, glyph, length};
}

bool IsUtf8(std::string_view text) {
  // ASCII, which most cells are throughout, is UTF-8 byte by byte.
  if (IsAscii(text)) return true;
  while (!text.empty()) {
    const Utf8Char read = ReadUtf8(text);
    if (read.kind != Utf8Char::Kind::Complete) return false;
    text.remove_prefix(read.length);
  }
  return true;
}

void AppendUtf8(std::string& out, char32_t glyph) {
  if (glyph < 0x80) {
    out += static_cast<char>(glyph);
  } else if (glyph < 0x800) {
    out += static_cast<char>(0xC0 | (glyph >> 6));
    out += static_cast<char>(0x80 | (glyph & 0x3F));
  } else if (glyph < 0x10000) {
    out += static_cast<char>(0xE0 | (glyph >> 12));
    out += static_cast<char>(0x80 | ((glyph >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (glyph & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (glyph >> 18));
    out += static_cast<char>(0x80 | ((glyph >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((glyph >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (glyph & 0x3F));
  }
}

}  // namespace sq
