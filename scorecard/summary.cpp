/*
 * Lays out the counters of a Scorecard as a text report. One table builder serves both places and
 * posts, taking the Scorecard method to ask as a pointer, and each BetLine becomes a row of cells
 * through BetLineCells. Figures are scaled to whole numbers from the exact counts before they
 * become text, so no rounded figure feeds another. Both tables are built before either is written,
 * because their column widths depend on each other.
 */
#include "scorecard/summary.h"

#include <string>
#include <vector>

#include "numbers/cents_text.h"
#include "scorecard/figures.h"

namespace sq {

namespace {

// Where the figures that need races stand among a row's cells.
enum Cell : std::size_t { kWinPercent = 4, kInterval, kBar = kBetLineColumns };

// The header and the ten rows of one table, by place ("place") or by post ("post").
TextTable Table(const char* what, BetLine (Scorecard::*lineOf)(int) const, const Scorecard& card) {
  TextTable table(kBetLineColumns);
  table.Add(BetLineHeader(what));
  for (int label = 1; label <= Scorecard::kPlaces; ++label) {
    table.Add(BetLineCells(std::to_string(label), (card.*lineOf)(label)));
  }
  return table;
}

// A count with what it means: "Races without a result: 1 (left out)".
void WriteCount(std::string& out, const char* what, std::int64_t count, const char* meaning) {
  out += std::string(what) + ": " + std::to_string(count) + " (" + meaning + ")\n";
}

// Needs at least one race with a result, or the divisions meet zero. The number of races cancels
// out of the impact value, leaving wins * kShareUnit / fairShares. For one win in two races of 5
// and 10 horses, fairShares is 504 + 252 = 756: the win rate is 50.0%, the fair share 756 / 5040 =
// 15.0%, and the impact value 2520 / 756 = 3.33.
std::string ImpactLine(const Scorecard& card) {
  const CardCounts& counts = card.Counts();
  const BetLine top = card.ByPlace(1);
  const std::int64_t shareTenths =
      Scaled(counts.fairShares, Scorecard::kShareUnit * counts.racesWithResult, 1'000);
  const std::int64_t impact = Scaled(top.wins * Scorecard::kShareUnit, counts.fairShares, 100);
  return "Top rated: won " + Percent(Scaled(top.wins, top.races, 1'000), false) +
         " against a fair share of " + Percent(shareTenths, false) + ", impact value " +
         WithDecimals(impact, 2) + "\n";
}

}  // namespace

std::vector<std::string> BetLineHeader(std::string label) {
  return {std::move(label), "races", "wins",     "unpaid", "win %",
          "95% interval",   "stake", "returned", "ROI"};
}

// The order must match BetLineHeader and the Cell positions. The win figures start as "-" and are
// replaced only when there are races to divide by.
std::vector<std::string> BetLineCells(std::string label, const BetLine& line) {
  std::vector<std::string> cells = {std::move(label),
                                    std::to_string(line.races),
                                    std::to_string(line.wins),
                                    std::to_string(line.unpaidWins),
                                    "-",
                                    "-",
                                    CentsText(line.stakeCents),
                                    CentsText(line.returnedCents),
                                    ReturnOnInvestment(line),
                                    ""};
  if (line.races > 0) {
    cells[kWinPercent] = Percent(Scaled(line.wins, line.races, 1'000), false);
    cells[kInterval] = IntervalText(
        WilsonInterval(static_cast<double>(line.wins), static_cast<double>(line.races)));
    cells[kBar] = std::string(static_cast<std::size_t>(Scaled(line.wins, line.races, 20)), '#');
  }
  return cells;
}

std::string ReturnOnInvestment(const BetLine& line) {
  // The stake can be zero even with races on the line, when every bet on it is an unpaid win.
  if (line.stakeCents == 0) return "-";
  return Percent(Scaled(line.returnedCents - line.stakeCents, line.stakeCents, 1'000), true);
}

std::string ScorecardSummary(const Scorecard& card) {
  const CardCounts& counts = card.Counts();
  std::string out;
  WriteCount(out, "Races with a result", counts.racesWithResult, "a horse with finish 1");
  WriteCount(out, "Races without a result", counts.racesWithoutResult, "left out");
  WriteCount(out, "Winners without a payoff", counts.winnersWithoutPayoff,
             "their bets left out of stake, returned and ROI");
  if (counts.losersWithPayoff > 0) {
    WriteCount(out, "Payoffs beside horses that did not win", counts.losersWithPayoff,
               "not counted");
  }
  out += '\n';
  // Returning here also keeps ImpactLine from dividing by zero races.
  if (counts.racesWithResult == 0) {
    out += "Nothing to score until a race has a result.\n";
    return out;
  }
  TextTable byPlace = Table("place", &Scorecard::ByPlace, card);
  TextTable byPost = Table("post", &Scorecard::ByPost, card);
  // Widening goes both ways, and before any writing: the first call gives byPlace the wider of the
  // two widths, the second passes them back to byPost, so the columns line up across the tables.
  byPlace.Widen(byPost);
  byPost.Widen(byPlace);
  out += "By place in the rating order\n";
  byPlace.Write(out);
  out += ImpactLine(card);
  out += "\nBy post position this race\n";
  byPost.Write(out);
  if (counts.postsLeftOut > 0) {
    WriteCount(out, "Horses at a post not a whole number 1 to 10", counts.postsLeftOut,
               "left out of this table");
  }
  return out;
}

}  // namespace sq
