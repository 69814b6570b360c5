/*
 * Turns a chance into the text of the first step not below its fair odds: the short steps are
 * searched in ascending order, then whole numbers are rounded up.
 */
#include "scorecard/fair_odds.h"

#include <array>
#include <cmath>

namespace sq {

namespace {

struct Step {
  constexpr Step(int numerator, int denominator)
      : numerator(numerator),
        denominator(denominator),
        value(static_cast<double>(numerator) / denominator) {}

  int numerator;
  int denominator;
  double value;  // numerator / denominator
};

// The board's steps below 10-1; from there on, each whole number to 99-1.
constexpr std::array<Step, 23> kShortSteps = {{
    {1, 9}, {1, 5}, {2, 5}, {1, 2}, {3, 5}, {4, 5}, {1, 1}, {6, 5}, {7, 5}, {3, 2}, {8, 5}, {9, 5},
    {2, 1}, {5, 2}, {3, 1}, {7, 2}, {4, 1}, {9, 2}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1},
}};
constexpr int kLongestWhole = 99;
constexpr double kTolerance = 1e-9;

// "7-2", "10-1": numerators to 99, denominators below 10.
std::string StepText(int numerator, int denominator) {
  char text[5];
  char* at = text;
  if (numerator >= 10) *at++ = static_cast<char>('0' + numerator / 10);
  *at++ = static_cast<char>('0' + numerator % 10);
  *at++ = '-';
  *at++ = static_cast<char>('0' + denominator);
  return std::string(text, at);
}

}  // namespace

std::string FairOdds(double chance) {
  // Negated so that NaN ends here too, before the division.
  if (!(chance > 0)) return "99-1+";
  const double fair = (1 - chance) / chance;
  const double least = fair * (1 - kTolerance);
  // A chance of 0.3 has fair odds of 2.33, so 2-1 is passed over and 5-2 returned.
  for (const Step& step : kShortSteps) {
    if (step.value >= least) return StepText(step.numerator, step.denominator);
  }
  // Past 9-1, the least whole number at or above.
  const double whole = std::ceil(least);
  // Compared as a double, so odds too large for an int are never cast; 0.08 gives 11.5, then 12-1.
  if (whole <= kLongestWhole) return StepText(static_cast<int>(whole), 1);
  return "99-1+";
}

}  // namespace sq
