#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace sq {
namespace {

// Each length of the form at both of its bounds: written as the bytes it takes, and read back
// from them whole.
TEST(Utf8, EachLengthAtItsBoundsBothWays) {
  struct Case {
    char32_t glyph;
    std::string bytes;
  };
  const Case cases[] = {
      {0x0, std::string(1, '\0')},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<unsigned long>(c.glyph));
    std::string written = "x";
    AppendUtf8(written, c.glyph);
    EXPECT_EQ(written, "x" + c.bytes);
    const Utf8Char read = ReadUtf8(c.bytes + "x");
    EXPECT_EQ(read.kind, Utf8Char::Kind::Complete);
    EXPECT_EQ(read.glyph, c.glyph);
    EXPECT_EQ(read.length, c.bytes.size());
  }
}

// A text is UTF-8 only when every character of it reads whole and strictly.
TEST(Utf8, ATextIsUtf8OnlyWhenEveryCharacterReadsStrictly) {
  struct Case {
    std::string text;
    bool utf8;
  };
  const Case cases[] = {
      {"", true},          {"Caf\xC3\xA9 \xE2\x86\x90\x1b", true},
      {"Caf\xE9", false},  {"\xC3", false},
      {"\xC0\xAF", false},  // overlong
  };
  for (const Case& c : cases) EXPECT_EQ(IsUtf8(c.text), c.utf8) << c.text;
}

}  // namespace
}  // namespace sq
