/*
 * Pins the text of a float: a minus or a blank in front, at most seven significant digits, no zero
 * before the point of a fraction, and a blank behind. Tables cover plain values, the ends of the
 * float range, rounding and the choice between fixed and exponent notation. FormatNumber is then
 * compared with FormatNumberInFull over sample floats, and the last test chains several texts into
 * one buffer.
 */
#include "numbers/format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <limits>
#include <string>

#include "numbers/general_paths.h"
#include "tests/numbers/float_samples.h"

namespace sq {
namespace {

struct FormatCase {
  float value;
  const char* text;
};

TEST(FormatNumber, Table) {
  // Seven digits before the point still stay fixed, so 1000000 is written out while 10000000 turns
  // to 1E+07. 0.0001234 ends at the seventh place and stays fixed; 0.00012345 needs an eighth and
  // takes an exponent.
  const FormatCase cases[] = {
      {614.0f, " 614 "},
      {-3.0f, "-3 "},
      {612.5f, " 612.5 "},
      {0.2f, " .2 "},
      {-0.5f, "-.5 "},
      {0.0f, " 0 "},
      {1234567.0f, " 1234567 "},
      {1234567.5f, " 1234568 "},
      {12345678.0f, " 1.234568E+07 "},
      {1000000.0f, " 1000000 "},
      {10000000.0f, " 1E+07 "},
      {2.0f / 3.0f, " .6666667 "},
      {0.0001234f, " .0001234 "},
      {0.00012345f, " 1.2345E-04 "},
      {0.0000001f, " .0000001 "},
      {1E-8f, " 1E-08 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatNumber(c.value), c.text);
  }
}

TEST(FormatNumber, EdgesOfTheRange) {
  // Negative zero takes the blank in front, not the minus.
  const FormatCase cases[] = {
      {-0.0f, " 0 "},
      {FLT_MAX, " 3.402823E+38 "},
      {-FLT_MAX, "-3.402823E+38 "},
      {FLT_MIN, " 1.175494E-38 "},
      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45 "},
      {-std::numeric_limits<float>::denorm_min(), "-1.401298E-45 "},
      // Never produced by the program's arithmetic, but still written in the same frame.
      {std::numeric_limits<float>::infinity(), " INF "},
      {-std::numeric_limits<float>::infinity(), "-INF "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatNumber(c.value), c.text);
  }
}

TEST(FormatNumber, RoundingToSevenDigits) {
  const FormatCase cases[] = {
      // Inexact values that the rounding gives back in their short form.
      {0.1f, " .1 "},
      {123.456f, " 123.456 "},
      // The float nearest 1234567.25 is that value: the eighth digit 2 rounds down.
      {1234567.25f, " 1234567 "},
      // Seven nines carry into a single 1 one place higher, which can change the notation.
      {0.01f, " .01 "},  // 0.00999999977648...
      {1E-5f, " .00001 "},
      {99999997952.0f, " 1E+11 "},
      {9999999.5f, " 1E+07 "},
      {999999.9375f, " 999999.9 "},
      {9999999.0f, " 9999999 "},
      {-0.9999999f, "-.9999999 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatNumber(c.value), c.text);
  }
}

TEST(FormatNumber, FixedOrExponentNotation) {
  // Here n is the count of significant digits and e the power of ten of the last one: 1.5E-7 is 15
  // times 10^-8, so e is -8 and the exponent is used.
  const FormatCase cases[] = {
      {0.1234567f, " .1234567 "},  // n + e = 0 at e = -7
      {1.5E-7f, " 1.5E-07 "},      // e = -8
      {1E-6f, " .000001 "},       {100.0f, " 100 "},        {-1234567.0f, "-1234567 "},
      {1E20f, " 1E+20 "},         {-2.5E-10f, "-2.5E-10 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatNumber(c.value), c.text);
  }
}

TEST(FormatNumber, ShortPathWritesWhatTheExactDecimalDoes) {
  // 999999.25 lies midway between 999999.2 and 999999.3 and goes up though 2 is even, so this tie
  // does not go to the even digit.
  const FormatCase cases[] = {
      {605.0f, " 605 "},
      {-612.5f, "-612.5 "},
      {0.0625f, " .0625 "},
      {-0.75f, "-.75 "},
      {9999999.0f, " 9999999 "},
      {999999.5f, " 999999.5 "},
      // Eight digits: rounded by the exact decimal.
      {999999.25f, " 999999.3 "},
      {16777215.0f, " 1.677722E+07 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatNumber(c.value), c.text);
  }
  testing::ForSampleFloats([](float value) {
    ASSERT_EQ(FormatNumber(value), FormatNumberInFull(value)) << std::hexfloat << value;
  });
}

TEST(FormatNumber, WritesIntoTheTextGathered) {
  // Each call starts where the last one ended, and the string is built from two pointers, so no
  // terminator is relied on. The two blanks before .1 are the end of one text and the sign place
  // of the next.
  char written[3 * kFormattedNumberMost];
  char* end = WriteFormattedNumber(written, -3);
  end = WriteFormattedNumber(end, -1.234567e-38f);
  end = WriteFormattedNumber(end, 0.1f);
  EXPECT_EQ(std::string(written, end), "-3 -1.234567E-38  .1 ");
}

}  // namespace
}  // namespace sq
