#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sq {

// The first UTF-8 character of some bytes, read strictly: no overlong forms, no surrogates,
// nothing beyond U+10FFFF. Complete gives the character and its length; Incomplete means the
// bytes end inside a character that more bytes may complete; Invalid gives the length of the
// broken start (at least 1), which is no character at all.
struct Utf8Char {
  enum class Kind { Complete, Incomplete, Invalid };
  Kind kind;
  char32_t glyph = 0;
  std::size_t length = 0;
};
Utf8Char ReadUtf8(std::string_view bytes);

// Whether the text is UTF-8 throughout, read as strictly as ReadUtf8 reads.
bool IsUtf8(std::string_view text);

// Appends the UTF-8 form of a character (U+10FFFF at most).
void AppendUtf8(std::string& out, char32_t glyph);

}  // namespace sq
