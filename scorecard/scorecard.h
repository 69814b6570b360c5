#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace sq {

// The method's own record: how the horses of each place in the rating order, and of each post,
// did in the races that have a result, and what a 2-unit bet on each of them returned. Races
// are handed in one at a time and only counted, so a card of any length takes the same memory.
//
// How a race is counted:
// - It has a result when a horse of it finished first; a dead heat gives two winners. A race
//   without one (no finish written yet) is counted as such and left out of everything else.
// - Each horse of a race with a result is a bet of 2.00 on the line of its place in the rating
//   order, and on the line of its post this race when that is a whole number from 1 to 10 (a
//   post typed as 2.5 belongs to no post; such horses are counted and left out of that table).
// - A winner returns its payoff. A winner without a payoff is a win, but the money of its bet
//   is not known: that bet is left out of the stake and the return (and so of the return on
//   investment), and counted apart. Nothing is guessed in its place.
// - A loser returns nothing; a payoff written beside a horse that did not win is not counted,
//   and counted apart.
// - Only the first place tells: the other places written are not needed, nor checked against
//   the size of the field.

// One horse of a race as the method's record takes it.
struct ScoredHorse {
  float postThisRace = 0;                   // as typed, before the tier rule
  std::optional<int> finish;                // its finishing place; none before the result
  std::optional<std::int64_t> payoffCents;  // the win payoff of a 2-unit bet, when written
};

// The bets on one place of the rating order, or on one post, over the races with a result.
struct BetLine {
  std::int64_t races = 0;          // the horses at this place or post
  std::int64_t wins = 0;           // of them, those that finished first
  std::int64_t unpaidWins = 0;     // of the wins, those without a payoff
  std::int64_t stakeCents = 0;     // 2.00 for each horse but the unpaid wins
  std::int64_t returnedCents = 0;  // the payoffs of the wins that have one

  bool operator==(const BetLine&) const = default;
};

// Counts one 2-unit bet on the line: a loser's stake; a winner's stake and payoff, or, without
// its payoff, a win left out of the money.
void CountBet(BetLine& line, bool won, const std::optional<std::int64_t>& payoffCents);
// Counts a win of the line's (its bet counted apart): its payoff returned, or the win unpaid.
void CountWin(BetLine& line, const std::optional<std::int64_t>& payoffCents);

// What the card held besides the bets.
struct CardCounts {
  std::int64_t racesWithResult = 0;
  std::int64_t racesWithoutResult = 0;
  std::int64_t winnersWithoutPayoff = 0;
  std::int64_t losersWithPayoff = 0;
  std::int64_t postsLeftOut = 0;  // horses whose post is not a whole number from 1 to 10
  // The top-rated horse's fair share of the wins, 1 / field size, summed over the races with
  // a result in units of 1 / kShareUnit: exact for every field of 1 to 10 horses.
  std::int64_t fairShares = 0;

  bool operator==(const CardCounts&) const = default;
};

class Scorecard {
 public:
  static constexpr int kPlaces = 10;                 // of the rating order, and posts
  static constexpr std::int64_t kStakeCents = 200;   // a 2-unit bet
  static constexpr std::int64_t kShareUnit = 2'520;  // the least multiple of 1 to 10

  // Counts one race: its horses in the order of the ratings screen (best first; equal ratings
  // as that screen orders them), the horses scratched after they were typed already left out
  // before the order was made. At most kPlaces horses, as a race of the record holds; a
  // longer race is refused with std::invalid_argument. A payoff is one ParseWinPayoff gives (0
  // to kMaxPayoffCents), so that the sums hold for any card of under 10^11 races.
  void AddRace(std::span<const ScoredHorse> horses);

  // Place 1 to 10 of the rating order; post 1 to 10.
  BetLine ByPlace(int place) const;
  BetLine ByPost(int post) const;
  const CardCounts& Counts() const { return counts_; }

 private:
  // A race counts only its winners one by one: the bets of a place are the races of a field
  // that long or longer, the bets of a post its horses, and the stake follows from the bets.
  std::array<BetLine, kPlaces + 1> byPlace_{};  // slot 0 unused, as in the field
  std::array<BetLine, kPlaces + 1> byPost_{};
  std::array<std::int64_t, kPlaces + 1> fields_{};  // the races with a result by field size
  CardCounts counts_;
};

}  // namespace sq
