#include "numbers/exact_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>

#include "numbers/answers.h"

namespace sq {
namespace {

// The value an answer typed as the text gives, bit for bit.
std::uint32_t TypedBits(const std::string& text) {
  const NumberAnswer answer = ParseNumberAnswer(text);
  EXPECT_TRUE(answer.accepted) << text;
  return std::bit_cast<std::uint32_t>(answer.value);
}

TEST(ExactText, WritesTheShortestTextThatReadsBack) {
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
      {0, "0"},
      {-0.0f, "-1e-46"},  // typed as -0 it would read as 0
      {1e20f, "1e+20"},
      {FLT_MAX, "3.4028235e+38"},
      {FLT_TRUE_MIN, "1e-45"},
      {16777216, "16777216"},
      {1.0f / 3, "0.33333334"},
      // The one float whose shortest text, read through the answer's wider value, lands on its
      // neighbour: it takes a digit more.
      {0x1.5c87fap-84f, "7.0385307e-26"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExactText(c.value), c.text) << c.value;
    EXPECT_EQ(TypedBits(c.text), std::bit_cast<std::uint32_t>(c.value)) << c.text;
  }
}

// Every float reads back as itself, and never takes more characters than the shortest text
// that reads back when read straight to a float.
TEST(ExactText, EveryFloatReadsBackAsItself) {
  std::mt19937 bits(18);
  for (int i = 0; i < 100000; ++i) {
    const auto value = std::bit_cast<float>(static_cast<std::uint32_t>(bits()));
    if (!std::isfinite(value)) continue;
    const std::string text = ExactText(value);
    ASSERT_EQ(TypedBits(text), std::bit_cast<std::uint32_t>(value)) << text;
    char shortest[64];
    const auto written = std::to_chars(shortest, shortest + sizeof shortest, value);
    if (value != 0) {
      ASSERT_EQ(text, std::string(shortest, written.ptr));
    }
  }
}

}  // namespace
}  // namespace sq
