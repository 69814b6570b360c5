#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sq {

// The Unicode glyph that code page 437 shows for a code (157 is the yen sign).
char32_t Cp437ToUnicode(std::uint8_t code);

// The code of a typed character, when the code page has it; codes below 32 are never returned,
// since control keys arrive as their own codes.
std::optional<std::uint8_t> UnicodeToCp437(char32_t glyph);

void AppendUtf8(std::string& out, char32_t glyph);

}  // namespace sq
