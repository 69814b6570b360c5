/*
 * Checks amounts in cents written as decimal text, from zero to both ends of the signed 64-bit
 * range.
 */
#include "numbers/cents_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace sq {
namespace {

TEST(CentsText, CentsAreWrittenAsUnitsAndTwoDigits) {
  struct Case {
    std::int64_t cents;
    std::string text;
  };
  // -5 keeps its minus though its units are 0, and the lowest value has no positive counterpart in
  // 64 bits.
  const Case cases[] = {
      {0, "0.00"},
      {5, "0.05"},
      {40, "0.40"},
      {123440, "1234.40"},
      {9'999'999, "99999.99"},
      {-300, "-3.00"},
      {-5, "-0.05"},
      {std::numeric_limits<std::int64_t>::max(), "92233720368547758.07"},
      {std::numeric_limits<std::int64_t>::min(), "-92233720368547758.08"},
  };
  for (const Case& c : cases) EXPECT_EQ(CentsText(c.cents), c.text) << c.cents;
}

}  // namespace
}  // namespace sq
