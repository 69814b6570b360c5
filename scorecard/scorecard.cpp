#include "scorecard/scorecard.h"

#include <stdexcept>

namespace sq {

namespace {

bool Won(const ScoredHorse& horse) {
  return horse.finish == 1;
}

// The post's line, or none when the post is not a whole number from 1 to 10.
std::optional<std::size_t> PostLine(float post) {
  for (int line = 1; line <= Scorecard::kPlaces; ++line) {
    if (post == static_cast<float>(line)) return static_cast<std::size_t>(line);
  }
  return std::nullopt;
}

void Bet(BetLine& line, const ScoredHorse& horse) {
  CountBet(line, Won(horse), horse.payoffCents);
}

}  // namespace

void CountBet(BetLine& line, bool won, const std::optional<std::int64_t>& payoffCents) {
  ++line.races;
  if (!won) {
    line.stakeCents += Scorecard::kStakeCents;
    return;
  }
  ++line.wins;
  if (!payoffCents) {
    ++line.unpaidWins;
    return;
  }
  line.stakeCents += Scorecard::kStakeCents;
  line.returnedCents += *payoffCents;
}

void Scorecard::AddRace(std::span<const ScoredHorse> horses) {
  if (horses.size() > kPlaces) {
    throw std::invalid_argument("a race of more than 10 horses");
  }
  bool hasResult = false;
  for (const ScoredHorse& horse : horses) hasResult = hasResult || Won(horse);
  if (!hasResult) {
    ++counts_.racesWithoutResult;
    return;
  }
  ++counts_.racesWithResult;
  counts_.fairShares += kShareUnit / static_cast<std::int64_t>(horses.size());
  for (std::size_t place = 1; place <= horses.size(); ++place) {
    const ScoredHorse& horse = horses[place - 1];
    if (Won(horse) && !horse.payoffCents) ++counts_.winnersWithoutPayoff;
    if (!Won(horse) && horse.payoffCents) ++counts_.losersWithPayoff;
    Bet(byPlace_[place], horse);
    if (const std::optional<std::size_t> post = PostLine(horse.postThisRace)) {
      Bet(byPost_[*post], horse);
    } else {
      ++counts_.postsLeftOut;
    }
  }
}

}  // namespace sq
