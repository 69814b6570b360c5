#include "numbers/exact_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "numbers/answers.h"
#include "numbers/general_paths.h"
#include "tests/numbers/float_samples.h"

namespace sq {
namespace {

// The value an answer typed as the text gives, bit for bit.
std::uint32_t TypedBits(const std::string& text) {
  const NumberAnswer answer = ParseNumberAnswer(text);
  EXPECT_TRUE(answer.accepted) << text;
  return std::bit_cast<std::uint32_t>(answer.value);
}

// The one float (with its negative) whose shortest plain text, read through the answer's wider
// value, lands on its neighbour.
constexpr float kReadsWide = 0x1.5c87fap-84f;

TEST(ExactText, WritesTheShortestPlainTextThatReadsBack) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {3, "3"},
      {2.5f, "2.5"},
      {0.1f, "0.1"},
      {-1.5f, "-1.5"},
      {999, "999"},
      {605, "605"},
      {607.8f, "607.8"},
      {-612.5f, "-612.5"},
      {0.0625f, "0.0625"},
      {0, "0"},
      {-0.0f, "-0.0000000000000000000000000000000000000000000001"},  // typed as -0 it reads 0
      {16777216, "16777216"},
      {1.0f / 3, "0.33333334"},
      // Written with an exponent by the shortest text of all: plain here.
      {100000, "100000"},
      {-2000000, "-2000000"},
      {1e-4f, "0.0001"},
      {1e-5f, "0.00001"},
      {1.5e10f, "15000000512"},
      {1e20f, "100000002004087734272"},
      {FLT_MAX, "340282346638528859811704183484516925440"},
      {FLT_TRUE_MIN, "0.000000000000000000000000000000000000000000001"},
      // A quarter whose neighbours lie a half away: one place is enough.
      {4194303.25f, "4194303.2"},
      {kReadsWide, "0.000000000000000000000000070385307"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExactText(c.value), c.text) << c.value;
    EXPECT_EQ(TypedBits(c.text), std::bit_cast<std::uint32_t>(c.value)) << c.text;
  }
}

TEST(ExactText, NegativeZeroTakesTheFewestPlacesThatReadAsIt) {
  const std::string text = ExactText(-0.0f);
  EXPECT_EQ(TypedBits(text), std::bit_cast<std::uint32_t>(-0.0f));
  // With a place fewer the smallest magnitude is already the smallest float.
  const std::string fewer = "-0." + std::string(44, '0') + "1";
  EXPECT_EQ(text.size(), fewer.size() + 1);
  EXPECT_EQ(TypedBits(fewer), std::bit_cast<std::uint32_t>(-FLT_TRUE_MIN));
}

// Every float reads back as itself, and its text is the shortest plain text that reads back
// when read straight to a float, except where the answer's wider reading needs a place more.
TEST(ExactText, EveryFloatReadsBackAsItself) {
  std::mt19937 bits(18);
  for (int i = 0; i < 100000; ++i) {
    const auto value = std::bit_cast<float>(static_cast<std::uint32_t>(bits()));
    if (!std::isfinite(value)) continue;
    const std::string text = ExactText(value);
    ASSERT_EQ(TypedBits(text), std::bit_cast<std::uint32_t>(value)) << text;
    char shortest[64];
    const auto written =
        std::to_chars(shortest, shortest + sizeof shortest, value, std::chars_format::fixed);
    if (value != 0 && std::fabs(value) != kReadsWide) {
      ASSERT_EQ(text, std::string(shortest, written.ptr));
    }
    ASSERT_LE(text.size(), kExactTextMost);
  }
}

// The short path for whole numbers and sixteenths writes what the general writing does.
TEST(ExactText, ShortPathWritesWhatTheGeneralWritingDoes) {
  testing::ForSampleFloats([](float value) {
    ASSERT_EQ(ExactText(value), ExactTextInFull(value)) << std::hexfloat << value;
  });
}

TEST(ExactText, TheBufferFormWritesTheSameText) {
  for (const float value : {605.0f, -0.0f, 609.5f, 1e-5f, kReadsWide, -FLT_TRUE_MIN}) {
    char buffer[kExactTextMost];
    const char* const end = WriteExactText(buffer, value);
    EXPECT_EQ(std::string(static_cast<const char*>(buffer), end), ExactText(value));
  }
}

}  // namespace
}  // namespace sq
