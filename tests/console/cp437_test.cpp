#include "console/cp437.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "console/keys.h"

namespace sq {
namespace {

// The texts one character at a time through the table, as the runs of printable ASCII must
// come out too.
std::string CodesThroughTable(std::string_view codes) {
  std::string text;
  for (const char code : codes) AppendUtf8(text, Cp437ToUnicode(static_cast<std::uint8_t>(code)));
  return text;
}

std::optional<std::string> Utf8ThroughTable(std::string_view text) {
  std::string codes;
  while (!text.empty()) {
    const Utf8Char read = ReadUtf8(text);
    if (read.kind != Utf8Char::Kind::Complete) return std::nullopt;
    const std::optional<std::uint8_t> code = CodeOfGlyph(read.glyph);
    if (!code) return std::nullopt;
    codes += static_cast<char>(*code);
    text.remove_prefix(read.length);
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
  std::string row = "name,";
  AppendCodesAsUtf8(row, "\x82t\x82");
  EXPECT_EQ(row, "name,été");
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
