#include "text/cp437.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "text/utf8.h"

namespace sq {
namespace {

// The UTF-8 text of each code's glyph, from the glyph table alone.
std::array<std::string, 256> GlyphTexts() {
  std::array<std::string, 256> texts;
  for (int code = 0; code < 256; ++code) {
    AppendUtf8(texts[code], Cp437ToUnicode(static_cast<std::uint8_t>(code)));
  }
  return texts;
}

std::string CodesThroughTable(std::string_view codes) {
  static const std::array<std::string, 256> texts = GlyphTexts();
  std::string text;
  for (const char code : codes) text += texts[static_cast<std::uint8_t>(code)];
  return text;
}

// The codes of a text matched glyph text by glyph text (UTF-8 is prefix-free, so at most one of
// the texts of one to three bytes starts each character); a blank is code 32, not code 0, which
// shows as one too.
std::optional<std::string> Utf8ThroughTable(std::string_view text) {
  static const std::map<std::string, char, std::less<>> codeOfText = [] {
    std::map<std::string, char, std::less<>> codes;
    const std::array<std::string, 256> texts = GlyphTexts();
    for (int code = 1; code < 256; ++code) codes[texts[code]] = static_cast<char>(code);
    return codes;
  }();
  std::string codes;
  while (!text.empty()) {
    auto match = codeOfText.end();
    for (std::size_t length = 1; length <= 3 && match == codeOfText.end(); ++length) {
      if (length <= text.size()) match = codeOfText.find(text.substr(0, length));
    }
    if (match == codeOfText.end()) return std::nullopt;
    codes += match->second;
    text.remove_prefix(match->first.size());
  }
  return codes;
}

void ExpectAsThroughTable(const std::string& bytes) {
  ASSERT_EQ(CodesToUtf8(bytes), CodesThroughTable(bytes)) << testing::PrintToString(bytes);
  ASSERT_EQ(Utf8ToCodes(bytes), Utf8ThroughTable(bytes)) << testing::PrintToString(bytes);
}

TEST(Cp437Text, NamesBothWays) {
  EXPECT_EQ(CodesToUtf8("1 Night Pacer"), "1 Night Pacer");
  EXPECT_EQ(CodesToUtf8("Caf\x82 \x01\x7F"), "Café ☺⌂");
  EXPECT_EQ(Utf8ToCodes("Café ☺⌂"), "Caf\x82 \x01\x7F");
  EXPECT_EQ(Utf8ToCodes("Tab\tA"), std::nullopt);    // a control character is no glyph
  EXPECT_EQ(Utf8ToCodes("Euro €"), std::nullopt);    // not in the code page
  EXPECT_EQ(Utf8ToCodes("Cut \xC3"), std::nullopt);  // not UTF-8
  char row[16] = "name,";
  EXPECT_EQ(std::string(row, WriteCodesAsUtf8(row + 5, "\x82t\x82")), "name,été");
}

// The runs of printable ASCII give what the table gives: every text of one or two bytes, three
// bytes from every kind of byte, and random texts of ASCII mixed with other glyphs.
TEST(Cp437Text, AsciiRunsGiveWhatTheTableGives) {
  for (int first = 0; first < 256; ++first) {
    ExpectAsThroughTable(std::string(1, static_cast<char>(first)));
    for (int second = 0; second < 256; ++second) {
      ExpectAsThroughTable({static_cast<char>(first), static_cast<char>(second)});
    }
  }
  constexpr char kKinds[] = "\x00\x1F !A~\x7F\x80\xBF\xC2\xC3\xE2\x95\xF0\xFF";
  const std::string_view kinds(kKinds, sizeof kKinds - 1);
  for (const char a : kinds) {
    for (const char b : kinds) {
      for (const char c : kinds) ExpectAsThroughTable({a, b, c});
    }
  }
  std::mt19937 random(437);
  for (int i = 0; i < 20000; ++i) {
    std::string codes(random() % 30, ' ');
    for (char& c : codes)
      c = static_cast<char>(random() % 4 == 0 ? random() % 256 : 32 + random() % 95);
    ExpectAsThroughTable(codes);
    ExpectAsThroughTable(CodesToUtf8(codes));
  }
}

}  // namespace
}  // namespace sq
