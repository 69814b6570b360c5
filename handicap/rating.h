#pragma once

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

// The typed final time (2024 for 2:02 4/5) in fifths, or nothing when it is refused. Four digits
// alone, as a time is mostly typed, are read on a short path with whole-number arithmetic.
std::optional<float> ParseFinalTime(std::string_view text);
// The general reading alone, without the short path: what ParseFinalTime gives for every text.
// For the tests that hold the short path to it.
std::optional<float> ParseFinalTimeInFull(std::string_view text);

RatingResult ComputeRating(const HorseAnswers& answers);

}  // namespace sq
