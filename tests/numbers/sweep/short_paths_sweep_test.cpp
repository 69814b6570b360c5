// The number texts' short paths against their general paths over every float and every text
// they take, and the exact text read back over whole binary exponents of floats. Too long for a
// debug build: the optimised build alone runs them (label "sweep").

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "numbers/answers.h"
#include "numbers/exact_text.h"
#include "numbers/format.h"
#include "numbers/general_paths.h"
#include "numbers/number_form.h"
#include "tests/numbers/number_texts.h"

namespace sq {
namespace {

// Calls check for every float from 1/16 up to (not including) limit that is a whole number of
// sixteenths, and for its negative; stops at the first failure.
template <typename Check>
void ForEverySixteenthBelow(float limit, Check check) {
  const std::uint32_t last = std::bit_cast<std::uint32_t>(limit);
  for (std::uint32_t bits = std::bit_cast<std::uint32_t>(0.0625f); bits < last; ++bits) {
    const float value = std::bit_cast<float>(bits);
    const float sixteenths = value * 16;
    if (sixteenths != std::trunc(sixteenths)) continue;
    check(value);
    check(-value);
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(ShortPathsSweep, FormatNumberForEverySixteenthBelowTwoToThe24) {
  ForEverySixteenthBelow(16777216.0f, [](float value) {
    ASSERT_EQ(FormatNumber(value), FormatNumberInFull(value)) << std::hexfloat << value;
  });
}

TEST(ShortPathsSweep, ExactTextForEverySixteenthBelowTwoToThe24) {
  ForEverySixteenthBelow(16777216.0f, [](float value) {
    ASSERT_EQ(ExactText(value), ExactTextInFull(value)) << std::hexfloat << value;
  });
}

void ExpectSameReading(const std::string& text) {
  const NumberAnswer answer = ParseNumberAnswer(text);
  const NumberAnswer answerInFull = ParseNumberAnswerInFull(text);
  ASSERT_EQ(answer.accepted, answerInFull.accepted) << text;
  ASSERT_EQ(std::bit_cast<std::uint32_t>(answer.value),
            std::bit_cast<std::uint32_t>(answerInFull.value))
      << text;
}

// Every plain decimal of up to six digits, unsigned, with a minus and with a plus.
TEST(ShortPathsSweep, ParseNumberAnswerForEveryPlainDecimalOfSixDigits) {
  testing::ForEveryPlainDecimal(6, {"", "-", "+"}, ExpectSameReading);
}

TEST(ShortPathsSweep, ParseNumberAnswerForEveryWholeNumberBelowTwoToThe24) {
  for (int n = 0; n <= 16777216; ++n) {
    ExpectSameReading(std::to_string(n));
    ExpectSameReading(std::to_string(-n));
    if (HasFailure()) return;
  }
}

// Every float of a whole binary exponent, both signs, reads back through the answer parse as
// itself, in plain decimal. The exponents: the subnormals (the longest texts), that of the one
// float that needs a place more than its shortest text, those around 10^-5 and 10^5, and the
// largest.
class ExactTextSweep : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(ExactTextSweep, EveryFloatOfTheExponentReadsBack) {
  const std::uint32_t biasedExponent = GetParam();
  for (std::uint32_t mantissa = 0; mantissa < (1U << 23); ++mantissa) {
    for (const std::uint32_t sign : {0U, 1U}) {
      const std::uint32_t bits = sign << 31 | biasedExponent << 23 | mantissa;
      const std::string text = ExactText(std::bit_cast<float>(bits));
      const NumberAnswer answer = ParseNumberAnswer(text);
      ASSERT_TRUE(answer.accepted) << text;
      ASSERT_EQ(std::bit_cast<std::uint32_t>(answer.value), bits) << text;
      ASSERT_EQ(text.find_first_of("eE"), std::string::npos) << text;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(WholeExponents, ExactTextSweep,
                         ::testing::Values(0U, 127U - 84, 127U - 17, 127U + 16, 254U));

}  // namespace
}  // namespace sq
