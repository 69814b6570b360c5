#include "handicap/rating.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "numbers/numeric.h"

namespace sq {

namespace {

constexpr int kSecondsInAMinute = 60;
constexpr int kMostFifths = 4;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

float ClassPoints(ClassMove move) {
  switch (move) {
    case ClassMove::Up:
      return 4;
    case ClassMove::Same:
      return 2;
    case ClassMove::Down:
      break;
  }
  return 0;
}

// The point tables below, except the class and the win points, start from the answer and
// replace it for the values they list. A value a table does not list (0, or a fraction that the
// entry form's bounds let through) therefore counts as its own points: a stretch gain of 2.5
// subtracts 2.5. That is the method's own rule, not a missing row, and the ratings depend on it.
// A point table: the points of the whole answers it lists, from 1 up, picked by the answer;
// any other answer counts as its own points.
template <std::size_t N>
float TablePoints(float answer, const std::array<float, N>& points) {
  if (answer >= 1 && answer <= static_cast<float>(N)) {
    const auto listed = static_cast<std::size_t>(answer);
    if (static_cast<float>(listed) == answer) return points[listed - 1];
  }
  return answer;
}

float StretchPoints(float gain) {
  if (gain > 3) return 8;
  return TablePoints<3>(gain, {2, 4, 6});
}

float DriverPoints(float choice) {
  return TablePoints<4>(choice, {0, 1, 2, 4});
}

float ParkedOutPoints(float signs) {
  return TablePoints<6>(signs, {2, 4, 6, 8, 10, 12});
}

float WinPoints(float races, float wins) {
  if (races == kNoRaceFigure) return 0;
  const float ratio = Store(Wide{wins} / Wide{races});
  if (ratio < 0.10f) return 5;
  if (ratio < 0.15f) return 4;
  if (ratio < 0.20f) return 2;
  return 0;
}

float VariantPoints(float choice) {
  return TablePoints<5>(choice, {0, 5, 10, 15, 20});
}

}  // namespace

std::optional<float> ParseFinalTime(std::string_view text, int fastest) {
  if (text.size() != 4 || !std::all_of(text.begin(), text.end(), IsDigit)) return std::nullopt;
  const int minutes = text[0] - '0';
  const int seconds = (text[1] - '0') * 10 + (text[2] - '0');
  const int fifths = text[3] - '0';
  // With the seconds below 60, the four digits read as a number order the times as they run.
  const int typed = minutes * 1000 + seconds * 10 + fifths;
  if (seconds >= kSecondsInAMinute || fifths > kMostFifths) return std::nullopt;
  if (typed < fastest || typed > kSlowestTime) return std::nullopt;
  // Every part is a whole number, and so is the time in fifths, exactly.
  return static_cast<float>(minutes * 300 + seconds * 5 + fifths);
}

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
