/*
 * Copies a race's rows in order into a fixed array and gives the card only the part filled.
 */
#include "scorecard/add_rated_race.h"

#include <algorithm>
#include <array>

namespace sq {

void AddRatedRace(Scorecard& card, const RatedRace& race) {
  std::array<ScoredHorse, Scorecard::kPlaces> horses{};
  // Rows past kPlaces are left out.
  const std::size_t count = std::min(race.rows.size(), horses.size());
  for (std::size_t at = 0; at < count; ++at) {
    const RecordRow& row = *race.rows[at];
    horses[at] = {row.horse.postThisRace, row.finish.place, row.finish.payoffCents};
  }
  card.AddRace(std::span<const ScoredHorse>(horses).first(count));
}

}  // namespace sq
