#include "scorecard/fair_odds.h"

#include <array>

namespace sq {

namespace {

struct Step {
  int numerator;
  int denominator;
};

// The board's steps below 10-1; from there on, each whole number to 99-1.
constexpr std::array<Step, 23> kShortSteps = {{
    {1, 9}, {1, 5}, {2, 5}, {1, 2}, {3, 5}, {4, 5}, {1, 1}, {6, 5}, {7, 5}, {3, 2}, {8, 5}, {9, 5},
    {2, 1}, {5, 2}, {3, 1}, {7, 2}, {4, 1}, {9, 2}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1},
}};
constexpr int kLongestWhole = 99;
constexpr double kTolerance = 1e-9;

std::string StepText(int numerator, int denominator) {
  return std::to_string(numerator) + "-" + std::to_string(denominator);
}

}  // namespace

std::string FairOdds(double chance) {
  if (!(chance > 0)) return "99-1+";
  const double fair = (1 - chance) / chance;
  const double least = fair * (1 - kTolerance);
  for (const Step& step : kShortSteps) {
    if (static_cast<double>(step.numerator) / step.denominator >= least) {
      return StepText(step.numerator, step.denominator);
    }
  }
  for (int whole = 10; whole <= kLongestWhole; ++whole) {
    if (whole >= least) return StepText(whole, 1);
  }
  return "99-1+";
}

}  // namespace sq
