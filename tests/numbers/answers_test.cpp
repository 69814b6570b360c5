/*
 * Holds the reading of typed answers to tables of lines with the outcome expected of each.
 * Acceptance is checked for every line, the value only where the line is accepted. Sample lines
 * then go through both ParseNumberAnswer and ParseNumberAnswerInFull, which must agree on
 * acceptance, value and message. Rounding to whole numbers is checked at ties and just past both
 * ends of its range.
 */
#include "numbers/answers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <utility>

#include "run/failure.h"
#include "tests/numbers/number_texts.h"

namespace sq {
namespace {

struct NumberCase {
  const char* typed;
  bool accepted;
  float value;
  // Null means the answer's message must be null too: 1,2 is refused without one, while 1E39 is
  // refused with Overflow.
  const char* message;
};

TEST(ParseNumberAnswer, Table) {
  const NumberCase cases[] = {
      {"", true, 0, nullptr},
      {"   ", true, 0, nullptr},
      {"2 024", true, 2024, nullptr},
      {"- 5", true, -5, nullptr},
      {".5", true, 0.5f, nullptr},
      {"1e2", true, 100, nullptr},
      {"5E", true, 5, nullptr},
      {"&H1F", true, 31, nullptr},
      {"&H", true, 0, nullptr},
      {"5  ", true, 5, nullptr},
      {"5!", true, 5, nullptr},
      {"1E-50", true, 0, nullptr},
      {"2.5", true, 2.5f, nullptr},
      {"abc", false, 0, nullptr},
      {"12abc", false, 0, nullptr},
      {"1,2", false, 0, nullptr},
      {"1.2.3", false, 0, nullptr},
      {"12.5%", false, 0, "Type mismatch"},
      {"40000%", false, 0, "Type mismatch"},
      {"1E39", false, 0, "Overflow"},
      {"3.5E38", false, 0, "Overflow"},
      {"1E400", false, 0, "Overflow"},
      {"3.4E38", true, 3.4e38f, nullptr},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.typed);
    const NumberAnswer a = ParseNumberAnswer(c.typed);
    EXPECT_EQ(a.accepted, c.accepted);
    if (c.accepted) {
      EXPECT_EQ(a.value, c.value);
    }
    if (c.message == nullptr) {
      EXPECT_EQ(a.message, nullptr);
    } else {
      ASSERT_NE(a.message, nullptr);
      EXPECT_STREQ(a.message, c.message);
    }
  }
  // The table's float comparison holds -0 equal to 0, so the sign bit needs a check of its own.
  EXPECT_FALSE(std::signbit(ParseNumberAnswer("-0").value));
}

TEST(ParseNumberAnswer, ShortPathAnswersWhatTheGeneralReadingDoes) {
  testing::ForSampleNumberTexts([](std::string_view line) {
    const NumberAnswer fast = ParseNumberAnswer(line);
    const NumberAnswer full = ParseNumberAnswerInFull(line);
    ASSERT_EQ(fast.accepted, full.accepted) << '[' << line << ']';
    // Compares bits, not values, so that 0 and -0 count as different; refused lines are held to
    // this too.
    ASSERT_EQ(std::bit_cast<std::uint32_t>(fast.value), std::bit_cast<std::uint32_t>(full.value))
        << '[' << line << ']';
    // Compares the pointers, not the characters: both readings must return the same string or both
    // null.
    ASSERT_EQ(fast.message, full.message) << '[' << line << ']';
  });
}

TEST(ParseTextAnswer, Table) {
  struct Case {
    const char* typed;
    bool accepted;
    const char* text;
  };
  const Case cases[] = {
      {"  Smith  ", true, "Smith"}, {"Smith, J", false, ""},    {"\"Smith, J\"", true, "Smith, J"},
      {"  XXX  ", true, "XXX"},     {"\" XXX\"", true, " XXX"}, {"\"AB\"C", false, ""},
      {"\"AB\"  ", true, "AB"},     {"\"open", true, "open"},   {"", true, ""},
      {"    ", true, ""},           {"Mr. X", true, "Mr. X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const TextAnswer a = ParseTextAnswer(c.typed);
    EXPECT_EQ(a.accepted, c.accepted);
    if (c.accepted) {
      EXPECT_EQ(a.value, c.text);
    }
  }
}

TEST(RoundToWhole, HalvesGoToEven) {
  // -32768.5 ties to the even -32768 and stays in range, whereas the tie at 32767.5 would go to
  // 32768 and throws.
  const std::pair<float, int> cases[] = {
      {0.5f, 0}, {1.5f, 2},  {2.5f, 2},   {3.5f, 4},         {4.5f, 4},
      {4.6f, 5}, {-0.5f, 0}, {-1.5f, -2}, {32767.4f, 32767}, {-32768.5f, -32768}};
  for (auto [value, whole] : cases) EXPECT_EQ(RoundToWhole(value), whole) << value;
  EXPECT_THROW(RoundToWhole(32767.5f), Failure);
  EXPECT_THROW(RoundToWhole(-40000.0f), Failure);
}

}  // namespace
}  // namespace sq
