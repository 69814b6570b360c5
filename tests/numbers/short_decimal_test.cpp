#include "numbers/short_decimal.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <string>

namespace sq {
namespace {

// The branch-free digits of the short paths: what to_chars writes, for every whole number they
// take.
TEST(ShortDecimal, SmallWholeNumbersAreTheirDigits) {
  for (std::uint32_t whole = 0; whole < 100000; ++whole) {
    char fast[16];
    char full[16];
    char* const fastEnd = WriteSmallWhole(fast, whole);
    char* const fullEnd = std::to_chars(full, full + sizeof full, whole).ptr;
    ASSERT_EQ(std::string(fast, fastEnd), std::string(full, fullEnd));
  }
}

// The places of each sixteenth from the table: those the short decimal writes after the point.
TEST(ShortDecimal, SixteenthPlacesAreTheShortDecimals) {
  for (std::uint32_t sixteenths = 0; sixteenths < 16; ++sixteenths) {
    const float value = 7 + static_cast<float>(sixteenths) / 16;
    char places[16];
    const std::string fast = "7" + std::string(places, WriteSixteenthPlaces(places, sixteenths));
    char decimal[kShortDecimalMost];
    const std::string full(decimal, WriteShortDecimal(decimal, *ShortDecimalOf(value), false));
    EXPECT_EQ(fast, full) << sixteenths;
  }
}

}  // namespace
}  // namespace sq
