#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>

#include "records/odds_cell.h"
#include "records/rated_race.h"
#include "scorecard/line_fit.h"

namespace sq {

// The margin a bet's value must reach to be an overlay, in per cent, unless one is given.
inline constexpr double kOverlayMarginPercent = 25;

// The line of one race: the k fitted on the races with a result before it, and at that k the
// chance of each horse that ran and its share of the win (1/m for each of m winners), in the
// order of the race's rows, and the log chance of its winners (each weighted by its share).
struct RaceLine {
  LineFit fit;
  std::size_t horses = 0;
  std::array<double, RaceField::kSlots> chances{};
  std::array<double, RaceField::kSlots> winShares{};
  bool hasResult = false;
  double logChance = 0;

  std::span<const double> Chances() const { return std::span(chances).first(horses); }
  std::span<const double> WinShares() const { return std::span(winShares).first(horses); }
};

// The odds line walked forward through a record: each race, handed to Next in the order of the
// record's first rows, gets the chances of the k fitted on the races with a result before it;
// then its own result, when it has one, is fitted. The line of a past race is so the one its
// bettor had, whatever the races after it hold, and one pass over the record serves.
class OddsLine {
 public:
  RaceLine Next(const RatedRace& race);
  // The fit on every race with a result handed in.
  LineFit Now() const { return fit_.Now(); }

 private:
  WalkForwardFit fit_;
};

// The value of a 1-unit bet at the board's odds for each unit staked: chance * (odds + 1) - 1.
double BetValue(double chance, const BoardOdds& odds);
// Whether a value reaches the margin, in per cent: an overlay.
bool IsOverlay(double value, double marginPercent);

// A race's line as text, each line ended with a line feed: a heading that names the race and
// its k with its standard error and the races it rests on, then the horses that ran in rating
// order with their place, name, rating, chance and fair odds; where any horse of the race has
// its odds, the board's odds, the value of a bet and OVERLAY where the value reaches the margin.
//
//   Race 3: k 0.152 per fifth, standard error 0.048, from 2 races with a result before it
//   place  name      rating  chance  fair  odds   value
//       1  1 Quince     552   34.2%   2-1   3-1  +36.8%  OVERLAY
//
// Columns as the summary's: right-aligned but the name, two blanks apart; "-" for a horse
// without odds. The name is the UTF-8 of its code page glyphs; the chance has one decimal and the
// value its sign, both rounded halves away from zero.
void AppendRaceLine(std::string& out, const RatedRace& race, const RaceLine& line,
                    double marginPercent);

}  // namespace sq
