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
// any other answer counts as its own points. A whole number up to 16 has no bit set below the
// top four of its significand, so the bits above those, counted from the bits of 1, tell the
// numbers of the table apart: the table is kept by that key, and an answer of any other bits,
// or of a key past the table, is left.
template <std::size_t N>
class PointTable {
 public:
  static_assert(N >= 1 && N <= 16);

  constexpr explicit PointTable(const std::array<float, N>& points) {
    for (std::size_t whole = 1; whole <= N; ++whole) {
      points_[Key(std::bit_cast<std::uint32_t>(static_cast<float>(whole)))] = points[whole - 1];
      listed_[Key(std::bit_cast<std::uint32_t>(static_cast<float>(whole)))] = ~0u;
    }
  }

  float Points(float answer) const {
    const auto bits = std::bit_cast<std::uint32_t>(answer);
    // Answers below 1, and negative ones, wrap past the table.
    const std::uint32_t key = Key(bits);
    const bool keyed = (key < kKeys) & ((bits & ((1u << kLowBits) - 1)) == 0);
    const std::uint32_t at = key & (0u - static_cast<std::uint32_t>(keyed));
    const std::uint32_t mask = listed_[at] & (0u - static_cast<std::uint32_t>(keyed));
    return std::bit_cast<float>((std::bit_cast<std::uint32_t>(points_[at]) & mask) |
                                (bits & ~mask));
  }

 private:
  static constexpr int kLowBits = 19;
  static constexpr std::uint32_t kOne = std::bit_cast<std::uint32_t>(1.0f);
  static constexpr std::uint32_t Key(std::uint32_t bits) { return (bits - kOne) >> kLowBits; }
  static constexpr std::uint32_t kKeys =
      Key(std::bit_cast<std::uint32_t>(static_cast<float>(N))) + 1;

  // For each key, the points of the whole number it stands for, and all ones where it stands
  // for one the table lists (the other keys stand for fractions between them).
  std::array<float, kKeys> points_{};
  std::array<std::uint32_t, kKeys> listed_{};
};

// Above 3, 8 points.
float StretchPoints(float gain) {
  static constexpr PointTable<3> kPoints({2, 4, 6});
  return Either(gain > 3, 8, kPoints.Points(gain));
}

float DriverPoints(float choice) {
  static constexpr PointTable<4> kPoints({0, 1, 2, 4});
  return kPoints.Points(choice);
}

float ParkedOutPoints(float signs) {
  static constexpr PointTable<6> kPoints({2, 4, 6, 8, 10, 12});
  return kPoints.Points(signs);
}

// 5 points below a ratio of wins of 0.10, 4 below 0.15, 2 below 0.20: the bands below each edge
// added up.
float WinPoints(float races, float wins) {
  const float ratio = Store(Wide{wins} / Wide{races});
  const int points = (ratio < 0.10f) * 1 + (ratio < 0.15f) * 2 + (ratio < 0.20f) * 2;
  return static_cast<float>(points * (races != kNoRaceFigure));
}

float VariantPoints(float choice) {
  static constexpr PointTable<5> kPoints({0, 5, 10, 15, 20});
  return kPoints.Points(choice);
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
