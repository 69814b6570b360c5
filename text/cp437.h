#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sq {

// The Unicode glyph that code page 437 shows for a code (157 is the yen sign).
char32_t Cp437ToUnicode(std::uint8_t code);

// The code of a typed character, when the code page has it; codes below 32 are never returned,
// since control keys arrive as their own codes.
std::optional<std::uint8_t> UnicodeToCp437(char32_t glyph);

// The code of a glyph of the table, the pictures of codes 1 to 31 included, as a name written
// out as text comes back.
std::optional<std::uint8_t> CodeOfGlyph(char32_t glyph);

// 8-bit codes as the UTF-8 text of their glyphs, and back: nothing when the text is not UTF-8
// or holds a character the code page lacks. Printable ASCII (codes 32 to 126) is its own glyph
// both ways and is copied in runs; only the other characters go through the table.
std::string CodesToUtf8(std::string_view codes);
std::optional<std::string> Utf8ToCodes(std::string_view text);

// The same text written at out, the end of it returned: for a caller that gathers its output in
// one buffer, with room at out for kUtf8BytesMostPerCode bytes a code.
inline constexpr std::size_t kUtf8BytesMostPerCode = 3;
char* WriteCodesAsUtf8(char* out, std::string_view codes);

}  // namespace sq
