#pragma once

#include "records/file_rater.h"
#include "scorecard/scorecard.h"

namespace sq {

// Counts a race read from a record: each horse that ran, in the order of the ratings screen,
// with its post as typed, its finish and its payoff. Its scratched horses are no part of it.
void AddRatedRace(Scorecard& card, const RatedRace& race);

}  // namespace sq
