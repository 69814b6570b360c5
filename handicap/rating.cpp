#include "handicap/rating.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "numbers/numeric.h"

namespace sq {

namespace {

// Each answer is about as likely one value as another, so the points are picked without a
// branch on it, which the machine could only guess: looked up, or added up from comparisons.

float ClassPoints(ClassMove move) {
  static constexpr std::array<float, 3> kPoints = {4, 2, 0};  // up, the same, down
  return kPoints[static_cast<std::size_t>(move)];
}

// `first` where `pick` holds, else `second`, picked by a mask of their bits.
float Either(bool pick, float first, float second) {
  const std::uint32_t mask = 0u - static_cast<std::uint32_t>(pick);
  return std::bit_cast<float>((std::bit_cast<std::uint32_t>(first) & mask) |
                              (std::bit_cast<std::uint32_t>(second) & ~mask));
}

// The point tables below, except the class and the win points, start from the answer and
// replace it for the values they list. A value a table does not list (0, or a fraction that the
// entry form's bounds let through) therefore counts as its own points: a stretch gain of 2.5
// subtracts 2.5. That is the method's own rule, not a missing row, and the ratings depend on it.
// A point table: the points of the whole answers it lists, from 1 up, picked by the answer;
// any other answer counts as its own points. The answer is read as a whole number only within
// the table; outside it, the table's first points are looked up, and left.
template <std::size_t N>
float TablePoints(float answer, const std::array<float, N>& points) {
  const bool inTable = (answer >= 1) & (answer <= static_cast<float>(N));
  const auto whole = static_cast<std::int32_t>(Either(inTable, answer, 1));
  const bool listed = inTable & (static_cast<float>(whole) == answer);
  return Either(listed, points[static_cast<std::size_t>(whole - 1)], answer);
}

// Above 3, 8 points.
float StretchPoints(float gain) {
  static constexpr std::array<float, 3> kPoints = {2, 4, 6};
  return Either(gain > 3, 8, TablePoints(gain, kPoints));
}

float DriverPoints(float choice) {
  static constexpr std::array<float, 4> kPoints = {0, 1, 2, 4};
  return TablePoints(choice, kPoints);
}

float ParkedOutPoints(float signs) {
  static constexpr std::array<float, 6> kPoints = {2, 4, 6, 8, 10, 12};
  return TablePoints(signs, kPoints);
}

// 5 points below a ratio of wins of 0.10, 4 below 0.15, 2 below 0.20: the bands below each edge
// added up.
float WinPoints(float races, float wins) {
  const float ratio = Store(Wide{wins} / Wide{races});
  const int points = (ratio < 0.10f) * 1 + (ratio < 0.15f) * 2 + (ratio < 0.20f) * 2;
  return static_cast<float>(points * (races != kNoRaceFigure));
}

float VariantPoints(float choice) {
  static constexpr std::array<float, 5> kPoints = {0, 5, 10, 15, 20};
  return TablePoints(choice, kPoints);
}

}  // namespace

RatingResult ComputeRating(const HorseAnswers& answers) {
  const float classPoints = ClassPoints(answers.classMove);
  const float stretchPoints = StretchPoints(answers.stretchGain);
  const float driverPoints = DriverPoints(answers.driverChoice);
  const float parkedOutPoints = ParkedOutPoints(answers.parkedOutSigns);
  const float winPoints = WinPoints(answers.racesThisYear, answers.wins);
  const float variantPoints = VariantPoints(answers.variantChoice);

  // Each step is stored before the next one starts.
  float rating = answers.finalTime;
  rating = Store(Wide{rating} + (Wide{answers.postThisRace} - Wide{answers.postLastRace}));
  rating = Store(Wide{rating} + Wide{classPoints});
  rating = Store(Wide{rating} - Wide{stretchPoints});
  rating = Store(Wide{rating} - Wide{driverPoints});
  rating = Store(Wide{rating} - Wide{parkedOutPoints});
  rating = Store(Wide{rating} + Wide{winPoints});
  rating = Store(Wide{rating} - Wide{variantPoints});

  // The raw speed takes the driver, stretch and class points back out and counts the win points
  // a second time, in one expression.
  const float rawSpeed = Store(((Wide{rating} + Wide{driverPoints}) + Wide{stretchPoints}) +
                               (Wide{winPoints} - Wide{classPoints}));
  return {rating, rawSpeed};
}

}  // namespace sq
