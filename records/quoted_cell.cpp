#include "records/quoted_cell.h"

#include "console/utf8.h"
#include "text/byte_classes.h"

namespace sq {

namespace {

// C0 controls, DEL, and the C1 controls that some terminals take from their UTF-8 forms.
bool IsControl(char32_t glyph) {
  return glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0);
}

void AppendEscaped(std::string& out, std::string_view bytes) {
  constexpr const char* kHex = "0123456789abcdef";
  for (const char byte : bytes) {
    const auto code = static_cast<unsigned char>(byte);
    out += "\\x";
    out += kHex[code >> 4];
    out += kHex[code & 0xF];
  }
}

}  // namespace

std::string QuotedCell(std::string_view cell) {
  std::string quoted = "\"";
  std::size_t shown = 0;
  while (!cell.empty() && shown < kQuotedLength) {
    const Utf8Char read = ReadUtf8(cell);
    const std::size_t length = read.kind == Utf8Char::Kind::Complete ? read.length : 1;
    const std::string_view character = cell.substr(0, length);
    if (read.kind != Utf8Char::Kind::Complete || IsControl(read.glyph)) {
      AppendEscaped(quoted, character);
    } else if (read.glyph == '\\') {
      quoted += "\\\\";
    } else {
      quoted += character;
    }
    cell.remove_prefix(length);
    ++shown;
  }
  quoted += '"';
  if (!cell.empty()) quoted += "...";
  return quoted;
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

}  // namespace sq
