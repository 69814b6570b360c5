#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace sq {

enum class ClassMove { Up, Same, Down };

// Typed as the races this year: no figure is given, and the wins are not asked.
inline constexpr float kNoRaceFigure = 999;

// The accepted answers for one horse, as the entry form filled them in. Times and points are in
// fifths of a second.
struct HorseAnswers {
  float postThisRace = 0;  // effective post, after the tier rule
  float postLastRace = 0;
  float finalTime = 0;
  ClassMove classMove = ClassMove::Same;
  float stretchGain = 0;
  float driverChoice = 0;
  float parkedOutSigns = 0;
  float racesThisYear = 0;  // kNoRaceFigure: no figure given
  float wins = 0;
  float variantChoice = 0;
};

struct RatingResult {
  float rating = 0;
  float rawSpeed = 0;
};

// The bounds of a final time as typed: the fastest the method rates as it stands (1:53 0/5), the
// fastest that may be let in beside it (1:40 0/5, for today's fast miles), and the slowest
// (2:20 0/5).
inline constexpr int kMethodFastestTime = 1530;
inline constexpr int kFastestTimeAllowed = 1400;
inline constexpr int kSlowestTime = 2200;

// The typed final time in fifths: four digits, the minutes, two of seconds (00 to 59) and the
// fifths (0 to 4), 2024 for 2:02 4/5, from `fastest` to kSlowestTime as typed. Nothing for any
// other text: a slip of one key never gives a time no horse has run.
inline std::optional<float> ParseFinalTime(std::string_view text,
                                           int fastest = kMethodFastestTime) {
  constexpr unsigned kMostTensOfSeconds = 5;
  constexpr unsigned kMostFifths = 4;
  if (text.size() != 4) return std::nullopt;
  // Each digit's value; anything but a digit comes out above 9. The tens of seconds below 6 keep
  // the seconds below 60.
  const auto digit = [text](std::size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(text[at]) - '0');
  };
  if (digit(0) > 9 || digit(1) > kMostTensOfSeconds || digit(2) > 9 || digit(3) > kMostFifths) {
    return std::nullopt;
  }
  const int minutes = static_cast<int>(digit(0));
  const int seconds = static_cast<int>(digit(1) * 10 + digit(2));
  const int fifths = static_cast<int>(digit(3));
  // With the seconds below 60, the four digits read as a number order the times as they run.
  const int typed = minutes * 1000 + seconds * 10 + fifths;
  if (typed < fastest || typed > kSlowestTime) return std::nullopt;
  // Every part is a whole number, and so is the time in fifths, exactly.
  return static_cast<float>(minutes * 300 + seconds * 5 + fifths);
}

RatingResult ComputeRating(const HorseAnswers& answers);

}  // namespace sq
