/*
 * Tallies win bets race by race, by rating place and by post. AddRace keeps the wins and payoffs
 * of each line, but the races of a place only as a count of field sizes. ByPlace and ByPost fill
 * in the rest on a copy, so reading a line changes no counter.
 */
#include "scorecard/scorecard.h"

#include <stdexcept>

namespace sq {

namespace {

bool Won(const ScoredHorse& horse) {
  return horse.finish == 1;
}

// The post's line, or none when the post is not a whole number from 1 to 10.
std::optional<std::size_t> PostLine(float post) {
  // NaN fails the comparisons and is turned away here. The range is checked first so that the cast
  // to int is defined; 2.5 becomes 2, differs, and has no line.
  if (!(post >= 1 && post <= Scorecard::kPlaces) ||
      post != static_cast<float>(static_cast<int>(post))) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(post);
}

// A line's bets settled: 2.00 staked on each but the unpaid wins.
void Settle(BetLine& line) {
  // Worked out afresh from the counts, so settling twice does not double it: 5 races with 1 unpaid
  // win give 800 cents.
  line.stakeCents = Scorecard::kStakeCents * (line.races - line.unpaidWins);
}

}  // namespace

void CountBet(BetLine& line, bool won, const std::optional<std::int64_t>& payoffCents) {
  ++line.races;
  if (won) CountWin(line, payoffCents);
  Settle(line);
}

void CountWin(BetLine& line, const std::optional<std::int64_t>& payoffCents) {
  ++line.wins;
  if (payoffCents) {
    line.returnedCents += *payoffCents;
  } else {
    ++line.unpaidWins;
  }
}

void Scorecard::AddRace(std::span<const ScoredHorse> horses) {
  if (horses.size() > kPlaces) {
    throw std::invalid_argument("a race of more than 10 horses");
  }
  bool hasResult = false;
  for (const ScoredHorse& horse : horses) hasResult = hasResult || Won(horse);
  // An empty race ends here too, so the division by the field size below never meets zero.
  if (!hasResult) {
    ++counts_.racesWithoutResult;
    return;
  }
  ++counts_.racesWithResult;
  counts_.fairShares += kShareUnit / static_cast<std::int64_t>(horses.size());
  ++fields_[horses.size()];
  for (std::size_t place = 1; place <= horses.size(); ++place) {
    const ScoredHorse& horse = horses[place - 1];
    const bool won = Won(horse);
    const std::optional<std::size_t> post = PostLine(horse.postThisRace);
    if (post) {
      ++byPost_[*post].races;
    } else {
      ++counts_.postsLeftOut;
    }
    if (!won) {
      if (horse.payoffCents) ++counts_.losersWithPayoff;
      continue;
    }
    if (!horse.payoffCents) ++counts_.winnersWithoutPayoff;
    CountWin(byPlace_[place], horse.payoffCents);
    if (post) CountWin(byPost_[*post], horse.payoffCents);
  }
}

BetLine Scorecard::ByPlace(int place) const {
  BetLine line = byPlace_.at(static_cast<std::size_t>(place));
  // With one field of 6 and one of 8, place 6 has two races and place 7 has one.
  for (std::size_t field = static_cast<std::size_t>(place); field <= kPlaces; ++field) {
    line.races += fields_[field];
  }
  Settle(line);
  return line;
}

BetLine Scorecard::ByPost(int post) const {
  BetLine line = byPost_.at(static_cast<std::size_t>(post));
  Settle(line);
  return line;
}

}  // namespace sq
