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

// The bounds of a final time as typed: the fastest the method rates as it stands (1:53 0/5), the
// fastest that may be let in beside it (1:40 0/5, for today's fast miles), and the slowest
// (2:20 0/5).
inline constexpr int kMethodFastestTime = 1530;
inline constexpr int kFastestTimeAllowed = 1400;
inline constexpr int kSlowestTime = 2200;

// The typed final time in fifths: four digits, the minutes, two of seconds (00 to 59) and the
// fifths (0 to 4), 2024 for 2:02 4/5, from `fastest` to kSlowestTime as typed. Nothing for any
// other text: a slip of one key never gives a time no horse has run.
std::optional<float> ParseFinalTime(std::string_view text, int fastest = kMethodFastestTime);

RatingResult ComputeRating(const HorseAnswers& answers);

}  // namespace sq
