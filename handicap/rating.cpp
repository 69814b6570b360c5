#include "handicap/rating.h"

namespace sq {

std::optional<float> ParseFinalTime(std::string_view) { return std::nullopt; }

RatingResult ComputeRating(const HorseAnswers&) { return {}; }

}  // namespace sq
