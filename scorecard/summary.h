#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "scorecard/scorecard.h"

namespace sq {

// The method's record as plain text for standard output, each line ended with a line feed:
//
//   Races with a result: 5 (a horse with finish 1)
//   Races without a result: 1 (left out)
//   Winners without a payoff: 1 (their bets left out of stake, returned and ROI)
//   Payoffs beside horses that did not win: N (not counted)       only when N is not 0
//
//   By place in the rating order
//   place  races  wins  unpaid  win %  95% interval  stake  returned      ROI
//       1      5     3       0  60.0%    23.1-88.2%  10.00     29.80  +198.0%  ############
//   ... a row for each place 1 to 10
//   Top rated: won 60.0% against a fair share of 21.3%, impact value 2.81
//
//   By post position this race
//   ... the same columns for posts 1 to 10
//   Horses at a post not a whole number 1 to 10: N (left out of this table)   only when N > 0
//
// With no race that has a result the tables give way to one line saying so. Columns are
// right-aligned, two blanks apart, each as wide as its widest cell in either table; the bar
// follows the last column, and a line never ends in a blank.
// - Money (stake, returned) is written exactly from the cents, as 1234.40.
// - Percentages have one decimal, rounded from the exact counts, halves away from zero; the
//   win % (and its 95 % interval, Wilson's) and the ROI are "-" for a line without races or
//   without stake.
// - The return on investment is (returned - stake) / stake, with its sign: +24.0%, -100.0%,
//   and 0.0% when it rounds to nothing.
// - The bar has one # for each 5 points of win %, rounded as the percentages (60.0% is 12).
// - The fair share is the mean of 1 / field size over the races with a result; the impact value
//   is the top-rated horse's win rate divided by it, with two decimals, from the exact
//   fractions rather than from the rounded percentages.
std::string ScorecardSummary(const Scorecard& card);

// The cells of one row of bets as the summary's tables write them: the label (a place, a
// post), races, wins, unpaid, win %, its interval, stake, returned, ROI (kBetLineColumns in
// all), and the bar, which has no column of its own.
inline constexpr std::size_t kBetLineColumns = 9;
std::vector<std::string> BetLineCells(std::string label, const BetLine& line);
// The header of those columns, the label's named as given.
std::vector<std::string> BetLineHeader(std::string label);
// The return on investment of the bets: "-" without stake.
std::string ReturnOnInvestment(const BetLine& line);

}  // namespace sq
