#include "records/quoted_cell.h"

#include "text/utf8.h"

namespace sq {

namespace {

// C0 controls, DEL, and the C1 controls that some terminals take from their UTF-8 forms.
bool IsControl(char32_t glyph) {
  return glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0);
}

void AppendEscaped(std::string& out, std::string_view bytes) {
  constexpr const char* kHex = "0123456789abcdef";
  for (const char byte : bytes) {
    // Where char is signed, a byte such as 0xE9 would give a negative index into kHex; unsigned,
    // it gives 14 and 9, so \xe9.
    const auto code = static_cast<unsigned char>(byte);
    out += "\\x";
    out += kHex[code >> 4];
    out += kHex[code & 0xF];
  }
}

// Appends the first `most` characters of the text, escaped; the rest of the text is returned.
std::string_view AppendShown(std::string& out, std::string_view text, std::size_t most) {
  for (std::size_t shown = 0; !text.empty() && shown < most; ++shown) {
    const Utf8Char read = ReadUtf8(text);
    const std::size_t length = read.kind == Utf8Char::Kind::Complete ? read.length : 1;
    const std::string_view character = text.substr(0, length);
    if (read.kind != Utf8Char::Kind::Complete || IsControl(read.glyph)) {
      AppendEscaped(out, character);
    } else if (read.glyph == '\\') {
      out += "\\\\";
    } else {
      out += character;
    }
    text.remove_prefix(length);
  }
  return text;
}

}  // namespace

std::string QuotedCell(std::string_view cell) {
  std::string quoted = "\"";
  const std::string_view rest = AppendShown(quoted, cell, kQuotedLength);
  quoted += '"';
  if (!rest.empty()) quoted += "...";
  return quoted;
}

std::string EscapedText(std::string_view text) {
  std::string escaped;
  AppendShown(escaped, text, text.size());
  return escaped;
}

bool HoldsControlCode(std::string_view text) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto code = static_cast<unsigned char>(text[at]);
    if (code < 0x20 || code == 0x7F) return true;
    // U+0080 to U+009F: C2 and a continuation byte below A0.
    if (code == 0xC2 && at + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[at + 1]);
      if (next >= 0x80 && next < 0xA0) return true;
    }
  }
  return false;
}

}  // namespace sq
