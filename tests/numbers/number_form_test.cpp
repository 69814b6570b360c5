#include "numbers/number_form.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "tests/numbers/number_texts.h"

namespace sq {
namespace {

struct ScanCase {
  std::string text;
  double value;
  std::size_t end;
};

void ExpectScans(const ScanCase& c) {
  SCOPED_TRACE("[" + c.text + "]");
  const NumberScan scan = ScanNumber(c.text);
  EXPECT_EQ(scan.error, NumberError::None);
  EXPECT_EQ(scan.value, c.value);
  EXPECT_EQ(scan.end, c.end);
}

TEST(ScanNumber, DecimalFormSkipsBlanksWhereverTheyStand) {
  // Trailing blanks are taken up when a type character follows and left otherwise: 12 and a blank
  // ends at 2, but 12, a blank and ! ends at 4.
  const ScanCase cases[] = {
      {"2 024", 2024, 5},  {"- 5", -5, 3},       {"1 . 5", 1.5, 5}, {"  +7", 7, 4},
      {"\t1\r\n2", 12, 5}, {"1 E - 2", 0.01, 7}, {"12 ", 12, 2},    {"12 !", 12, 4},
      {"3 %", 3, 3},       {"", 0, 0},           {"   ", 0, 0},
  };
  for (const auto& c : cases) ExpectScans(c);
}

TEST(ScanNumber, DigitsPointAndExponent) {
  // An exponent letter and its sign are taken up even without digits and count as exponent 0: 5e-x
  // gives 5 and ends at 3, before the x.
  const ScanCase cases[] = {
      {".5", 0.5, 2},
      {"5.", 5, 2},
      {"5", 5, 1},
      {"1e2", 100, 3},
      {"1D2", 100, 3},
      {"2d-1", 0.2, 4},
      {"5E", 5, 2},
      {"5E+", 5, 3},
      {"5e-x", 5, 3},
      {"0.00012345", 0.00012345, 10},
      {"3.14159", 3.14159, 7},
      {"0.1", 0.1, 3},
      {"-612.5", -612.5, 6},
      {"007", 7, 3},
      {"1.5!", 1.5, 4},
      {"1E2#", 100, 4},
      {"2E3!x", 2000, 4},
  };
  for (const auto& c : cases) ExpectScans(c);
}

TEST(ScanNumber, EndsAtTheFirstCharacterThatCannotContinueIt) {
  // A text that cannot start a number gives 0 and end 0 without an error, so a caller that wants
  // the whole text read has to check end.
  const ScanCase cases[] = {
      {"12abc", 12, 2}, {"1.2.3", 1.2, 3},  {"1,000", 1, 1}, {"abc", 0, 0},
      {"1 2,3", 12, 3}, {"4.5 .6", 4.5, 3}, {"7-", 7, 1},    {"E5", 0, 2},
  };
  for (const auto& c : cases) ExpectScans(c);
}

TEST(ScanNumber, ZeroIsNeverNegative) {
  // Texts without a nonzero digit, and a negative magnitude that rounds to 0.
  const std::string texts[] = {"", "+", "-", ".", "-0", "-0.000", "E5", "-E5", "-0E-5", "-1E-400"};
  for (const auto& text : texts) {
    SCOPED_TRACE("[" + text + "]");
    const NumberScan scan = ScanNumber(text);
    EXPECT_EQ(scan.error, NumberError::None);
    EXPECT_EQ(scan.value, 0.0);
    // The comparison with 0.0 also holds for -0.0, so the sign needs its own check.
    EXPECT_FALSE(std::signbit(scan.value));
  }
}

TEST(ScanNumber, OnlyTheFirstEighteenSignificantDigitsCount) {
  const std::string zeros400(400, '0');
  // Of a 1 and 400 zeros, 18 digits are kept and 383 dropped. The dropped ones still count as
  // powers of ten: 383 - 400 = -17, and 10^17 times 10^-17 is 1.
  const ScanCase cases[] = {
      // 20 digits, the last two counted as zeros. Doubles here lie 2048 apart: 1E19 + 1000 rounds
      // down to 1E19, where the full 1E19 + 1030 would round up; 1E19 + 1100 rounds up.
      {"10000000000000001030", 1e19, 20},
      {"10000000000000001100", 1e19 + 2048, 20},
      // Digits after the point beyond the eighteenth are dropped: 1.00000000000000011 lies below
      // the midpoint between 1 and the next double, the full text above it.
      {"1.0000000000000001111", 1.0, 21},
      // Leading zeros are not significant, before or after the point.
      {"0000000000000000000001.5", 1.5, 24},
      {"0.0000000000000000000001000000000000000001111", 1e-22, 45},
      // Dropped digits before the point still carry the magnitude.
      {"1" + zeros400 + "E-400", 1.0, 406},
      {"0." + zeros400 + "1E400", 0.1, 407},
  };
  for (const auto& c : cases) ExpectScans(c);
}

TEST(ScanNumber, DoubleRangeLimits) {
  // 1E-340 alone lies below the smallest double, so rounding that power to 0 before multiplying by
  // 10^17 would lose the result 1E-323. The twenty-digit exponents exceed 64 bits and must give 0
  // here instead of wrapping round.
  const ScanCase cases[] = {
      {"1.7976931348623157E308", DBL_MAX, 22},
      // Just below the largest double plus half of its last place: still the largest double.
      {"1.79769313486231580E308", DBL_MAX, 23},
      {"-1.7976931348623157E308", -DBL_MAX, 23},
      {"2.2250738585072014E-308", DBL_MIN, 23},
      {"4.9E-324", std::numeric_limits<double>::denorm_min(), 8},
      {"2.5E-320", 2.5E-320, 8},
      {"100000000000000000E-340", 1E-323, 23},
      {"1E-400", 0, 6},
      {"1E-50", 1E-50, 5},
      // Large powers of ten scale with the long double nearest to them.
      {"-7501184796.2E223", -7501184796.2E223, 17},
      {"428586.69E-168", 428586.69E-168, 14},
      {"7E-161", 7E-161, 6},
      {"7E289", 7E289, 5},
      {"1E39", 1E39, 4},
      {"1E-99999999999999999999", 0, 23},
      {"0E99999999999999999999", 0, 22},
  };
  for (const auto& c : cases) ExpectScans(c);
}

TEST(ScanNumber, TypeCharacterBounds) {
  // The sign counts in the range check: -32768% fits 16 bits although 32768% is a mismatch, and &
  // has the same lopsided range for 32 bits.
  const ScanCase cases[] = {
      {"32767%", 32767, 6},
      {"-32768%", -32768, 7},
      {"0%", 0, 2},
      {"2147483647&", 2147483647, 11},
      {"-2147483648&", -2147483648.0, 12},
      {"40000&", 40000, 6},
  };
  for (const auto& c : cases) ExpectScans(c);
}

TEST(ScanNumber, RadixForm) {
  // Up to &HFFFF the bits are read as a signed 16-bit number, so &H8000 is 32768 - 65536 = -32768;
  // from &H10000 on they are read as 32 bits. A blank may stand before the &, but one right after
  // & or &H ends the number.
  const ScanCase cases[] = {
      {"&H1F", 31, 4},
      {"&h1f", 31, 4},
      {"&H", 0, 2},
      {"&", 0, 1},
      {"&HFFFF", -1, 6},
      {"&H7FFF", 32767, 6},
      {"&H8000", -32768, 6},
      {"&H10000", 65536, 7},
      {"&H7FFFFFFF", 2147483647, 10},
      {"&H80000000", -2147483648.0, 10},
      {"&HFFFFFFFF", -1, 10},
      {"&H000000000001", 1, 14},
      {"&17", 15, 3},
      {"&O17", 15, 4},
      {"&o777", 511, 5},
      {"&O37777777777", -1, 13},
      {"&18", 1, 2},
      {"&H1G", 1, 3},
      {" &H10", 16, 5},
      {"&H 1", 0, 2},
      {"& H1", 0, 1},
      {"&HFFFF%", -1, 7},
      {"&H1F!", 31, 5},
  };
  for (const auto& c : cases) ExpectScans(c);
}

struct ErrorCase {
  std::string text;
  NumberError error;
  std::size_t end;
};

TEST(ScanNumber, Errors) {
  // The way a number is written counts, not just its value: 1E2% and 5.& are mismatches though 100
  // and 5 are whole. The end still passes the type character.
  const ErrorCase cases[] = {
      {"12.5%", NumberError::TypeMismatch, 5},
      {"40000%", NumberError::TypeMismatch, 6},
      {"32768%", NumberError::TypeMismatch, 6},
      {"-32769%", NumberError::TypeMismatch, 7},
      {"1E2%", NumberError::TypeMismatch, 4},
      {"5.&", NumberError::TypeMismatch, 3},
      {"2147483648&", NumberError::TypeMismatch, 11},
      {"-2147483649&", NumberError::TypeMismatch, 12},
      {"&H10000%", NumberError::TypeMismatch, 8},
      {"1E400", NumberError::Overflow, 5},
      {"-1E400", NumberError::Overflow, 6},
      {"1.8E308", NumberError::Overflow, 7},
      {"1.79769313486231581E308", NumberError::Overflow, 23},
      {"1E99999999999999999999", NumberError::Overflow, 22},
      {"1E400!", NumberError::Overflow, 6},
      {"&H100000000", NumberError::Overflow, 11},
      {"&O40000000000", NumberError::Overflow, 13},
      {"&H100000000!", NumberError::Overflow, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("[" + c.text + "]");
    const NumberScan scan = ScanNumber(c.text);
    EXPECT_EQ(scan.error, c.error);
    EXPECT_EQ(scan.end, c.end);
  }
}

// Plain decimals, as a record's cells hold them: the value to the bit and the end.
TEST(ScanNumber, PlainDecimals) {
  const ScanCase cases[] = {
      {"605", 605, 3}, {"609.5", 609.5, 5},
      {"-3", -3, 2},   {"+.5", 0.5, 3},
      {"5.", 5, 2},    {"0.1", 0.1, 3},
      {"-0.00", 0, 5}, {"123456789012345678", 123456789012345678.0, 18},
  };
  for (const auto& c : cases) ExpectScans(c);
}

TEST(NumberErrorMessage, Texts) {
  // No error has an empty text here, whereas ParseNumberAnswer gives a null message for an
  // accepted line.
  EXPECT_STREQ(NumberErrorMessage(NumberError::None), "");
  EXPECT_STREQ(NumberErrorMessage(NumberError::TypeMismatch), "Type mismatch");
  EXPECT_STREQ(NumberErrorMessage(NumberError::Overflow), "Overflow");
}

}  // namespace
}  // namespace sq
