/*
 * Checks how a number is read from the start of a text and how pieces are cut from it by position.
 * Both are tables of calls with their expected results. A number that cannot be had comes back as
 * an error in the result, while an illegal count or start raises a Failure.
 */
#include "numbers/text_value.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <limits>
#include <string>

#include "run/failure.h"

namespace sq {
namespace {

struct TextValueCase {
  std::string text;
  double value;
  NumberError error;
};

TEST(ValueOfText, ReadsTheNumberAtTheStart) {
  // A blank among the digits is skipped, so "2 024" is 2024, but a comma ends the number, so
  // "1,000" is 1.
  const TextValueCase cases[] = {
      {"2 024", 2024, NumberError::None},  {" 1600", 1600, NumberError::None},
      {"1,000", 1, NumberError::None},     {"abc", 0, NumberError::None},
      {"", 0, NumberError::None},          {"12abc", 12, NumberError::None},
      {"-.5x", -0.5, NumberError::None},   {"1.5%", 0, NumberError::TypeMismatch},
      {"1E400", 0, NumberError::Overflow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("[" + c.text + "]");
    const TextValue result = ValueOfText(c.text);
    EXPECT_EQ(result.error, c.error);
    // The 0 in a row that expects an error is a filler and is not compared.
    if (c.error == NumberError::None) {
      EXPECT_EQ(result.value, c.value);
    }
  }
}

struct PieceCase {
  std::string piece;
  std::string expected;
};

TEST(Substrings, ByPosition) {
  // Positions count from 1. A count past the end is cut short: from position 3 of "2024", 100
  // characters give "24".
  const PieceCase cases[] = {
      {MiddleChars("2024", 2, 2), "02"},
      {MiddleChars("20", 2, 2), "0"},
      {MiddleChars("2", 2, 2), ""},
      {MiddleChars("2024", 1, 0), ""},
      {MiddleChars("2024", 5, 1), ""},
      {MiddleChars("2024", 3, 100), "24"},
      {MiddleChars("", 1, 1), ""},
      {FirstChars("2024", 1), "2"},
      {FirstChars("", 1), ""},
      {FirstChars("ab", 5), "ab"},
      {FirstChars("ab", 0), ""},
      {LastChars("2024", 1), "4"},
      {LastChars("", 1), ""},
      {LastChars("ab", 5), "ab"},
      {LastChars("abc", 0), ""},
      {LastChars("abc", 2), "bc"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.piece, c.expected);
}

TEST(Substrings, NegativeCountOrStartBelowOneEndsTheRun) {
  // The last call asks for nothing from an empty text and still fails, for its start of -3.
  const std::function<void()> calls[] = {
      [] { FirstChars("2024", -1); },     [] { LastChars("2024", -1); },
      [] { MiddleChars("2024", 2, -1); }, [] { MiddleChars("2024", 0, 1); },
      [] { MiddleChars("", -3, 0); },
  };
  for (std::size_t i = 0; i < std::size(calls); ++i) {
    SCOPED_TRACE(i);
    try {
      calls[i]();
      ADD_FAILURE() << "no failure raised";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.message, "Illegal function call");
      EXPECT_EQ(failure.form, ReportForm::Located);
    }
  }
}

}  // namespace
}  // namespace sq
