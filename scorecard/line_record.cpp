/*
 * Scores the odds line against two yardsticks, equal chances and the board's odds, and turns the
 * totals into text. AddRace works in two stages: the first needs only a result and feeds the log
 * chances, the bands and the overlay bets; the second needs odds on every horse and feeds the
 * comparison with the board and the bets by place. The two stages can so cover different numbers
 * of races, and each keeps its own count. Only sums and counts are stored; LineRecordSummary does
 * the dividing, after checking for a count of 0.
 */
#include "scorecard/line_record.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "scorecard/figures.h"
#include "scorecard/summary.h"

namespace sq {

namespace {

constexpr int kLogDecimals = 3;
constexpr int kFitDecimals = 3;

// "1 race", "2 races".
std::string Races(std::int64_t count) {
  return std::to_string(count) + (count == 1 ? " race" : " races");
}

// Whether odds a are shorter than odds b, compared exactly.
bool Shorter(const BoardOdds& a, const BoardOdds& b) {
  // Cross-multiplied, so that no rounding decides: 5-2 against 3-1 compares 5 * 1 with 3 * 2, and
  // 5-2 is shorter. This holds for denominators above 0.
  return a.numerator * b.denominator < b.numerator * a.denominator;
}

// `races` must be above 0; the summary checks both of its counts before it calls this.
std::string MeanOf(double sum, std::int64_t races) {
  return Decimals(sum / static_cast<double>(races), kLogDecimals);
}

std::string BandName(std::size_t band) {
  return std::to_string(LineRecord::kBandEdges[band]) + "-" +
         std::to_string(LineRecord::kBandEdges[band + 1]) + "%";
}

// A row of the board's table: the wins, win % and ROI of the bets on one place.
void AddPlaceCells(std::vector<std::string>& cells, const BetLine& line) {
  cells.push_back(std::to_string(line.wins));
  cells.push_back(line.races > 0 ? Percent(Scaled(line.wins, line.races, 1'000), false) : "-");
  cells.push_back(ReturnOnInvestment(line));
}

}  // namespace

// `race.rows`, `line.chances` and `line.winShares` are read by the same index, and the first
// `line.horses` rows must be in rating order, since an index is taken below as a rating place.
void LineRecord::AddRace(const RatedRace& race, const RaceLine& line) {
  if (!line.hasResult) return;
  const std::size_t horses = line.horses;
  bool everyOdds = true;
  for (std::size_t at = 0; at < horses; ++at) {
    everyOdds = everyOdds && race.rows[at]->odds.has_value();
  }
  const double lineLog = line.logChance;
  ++equal_.races;
  equal_.line += lineLog;
  // The log of 1 / horses, whoever wins: -1.792 for a field of 6.
  equal_.other += -std::log(static_cast<double>(horses));
  for (std::size_t at = 0; at < horses; ++at) {
    const RecordRow& row = *race.rows[at];
    const double chance = line.chances[at];
    const bool won = row.finish.place == 1;
    // The band of the chance, in per cent: 100 falls in the last.
    std::size_t band = 0;
    while (band + 1 < kBands && chance * 100 >= kBandEdges[band + 1]) ++band;
    // A chance of 0.25 passes the edges 5, 10, 15 and 20 but not 30, and so falls in band 4,
    // 20-30%.
    bands_[band].horses += 1;
    bands_[band].chances += chance;
    // Each of two dead-heat winners adds 0.5 here, while a bet on either counts as won in full
    // through `won`.
    bands_[band].wins += line.winShares[at];
    if (row.odds && IsOverlay(BetValue(chance, *row.odds), marginPercent_)) {
      CountBet(overlays_, won, row.finish.payoffCents);
    }
  }
  // The code below reads every horse's odds unchecked, and scaling over part of a field would make
  // the board's chances too high.
  if (!everyOdds) return;
  // The board's chances: 1 / (odds + 1) each, scaled to sum to 1.
  double boardSum = 0;
  double boardWinners = 0;
  for (std::size_t at = 0; at < horses; ++at) {
    const BoardOdds& odds = *race.rows[at]->odds;
    // Odds of 5-2 give 2 / 7, or 0.286, the same as 1 / (2.5 + 1).
    const double chance = static_cast<double>(odds.denominator) /
                          static_cast<double>(odds.numerator + odds.denominator);
    boardSum += chance;
    boardWinners += line.winShares[at] * std::log(chance);
  }
  ++board_.races;
  // Added again here so that line and board are compared over the same races.
  board_.line += lineLog;
  // The shares sum to 1, so the scaling comes off once: three horses at 1-1 have 0.5 each, sum
  // 1.5, and the winner's log is log(0.5) - log(1.5) = log(1/3).
  board_.other += boardWinners - std::log(boardSum);
  // The board's order: favourite first, co-favourites as the record has them.
  std::array<std::size_t, RaceField::kSlots> order{};
  // Indices are sorted, not the rows, which must stay in rating order for the rated bets below.
  for (std::size_t at = 0; at < horses; ++at) order[at] = at;
  std::stable_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(horses),
                   [&race](std::size_t a, std::size_t b) {
                     const RecordRow& one = *race.rows[a];
                     const RecordRow& other = *race.rows[b];
                     if (Shorter(*one.odds, *other.odds)) return true;
                     if (Shorter(*other.odds, *one.odds)) return false;
                     // Reached for equal odds, 2-1 and 4-2 included; without it the stable sort
                     // would leave them in rating order.
                     return one.line < other.line;
                   });
  for (std::size_t place = 1; place <= horses; ++place) {
    const RecordRow& favourite = *race.rows[order[place - 1]];
    CountBet(byBoard_[place], favourite.finish.place == 1, favourite.finish.payoffCents);
    const RecordRow& rated = *race.rows[place - 1];
    CountBet(byRating_[place], rated.finish.place == 1, rated.finish.payoffCents);
  }
}

std::string LineRecordSummary(const LineRecord& record, const LineFit& now) {
  const LineRecord::LogChances& equal = record.AgainstEqualChances();
  if (equal.races == 0) return {};
  std::string out =
      "\nThe odds line: each race's chances from the k fitted on the races before it\n";
  out += "k now: " + Decimals(now.k, kFitDecimals) + " per fifth, standard error " +
         Decimals(now.standardError, kFitDecimals) + ", from " + Races(now.races) +
         " with a result\n";
  out += "Mean log chance of the winners over " + Races(equal.races) + ": line " +
         MeanOf(equal.line, equal.races) + ", equal chances " + MeanOf(equal.other, equal.races) +
         "\n";
  const LineRecord::LogChances& board = record.AgainstTheBoard();
  if (board.races > 0) {
    out += "Over the " + Races(board.races) + " where every horse has its odds: line " +
           MeanOf(board.line, board.races) + ", board " + MeanOf(board.other, board.races) + "\n";
  } else {
    out += "No race with a result where every horse has its odds\n";
  }

  out += "\nCalibration by the line's chance\n";
  TextTable bands(5);
  bands.AlignLeft(0);
  bands.Add({"chance", "horses", "mean chance", "win %", "95% interval"});
  for (std::size_t at = 0; at < LineRecord::kBands; ++at) {
    const LineRecord::Band& band = record.InBand(at);
    // An empty band keeps its row, but has nothing to divide by.
    if (band.horses == 0) {
      bands.Add({BandName(at), "0", "-", "-", "-"});
      continue;
    }
    const auto horses = static_cast<double>(band.horses);
    bands.Add({BandName(at), std::to_string(band.horses), PercentOf(band.chances / horses, false),
               PercentOf(band.wins / horses, false),
               IntervalText(WilsonInterval(band.wins, horses))});
  }
  bands.Write(out);

  out += "\nOverlays: a value of " + Decimals(record.MarginPercent(), 1) +
         "% or more (chance x (odds + 1) - 1)\n";
  std::vector<std::string> cells = BetLineCells("", record.Overlays());
  // The bets are the races column's count; the label is no column of this table.
  cells.erase(cells.begin());
  std::vector<std::string> header = BetLineHeader("");
  header.erase(header.begin());
  // Renamed only after the label is erased, when the races column has become the first.
  header[0] = "bets";
  TextTable bets(kBetLineColumns - 1);
  bets.Add(std::move(header));
  bets.Add(std::move(cells));
  bets.Write(out);

  if (board.races == 0) return out;
  out += "\nBy the board's order and the rating order, over the " + Races(board.races) +
         " where every horse has its odds\n";
  TextTable places(8);
  places.Add({"place", "races", "board wins", "win %", "ROI", "rated wins", "win %", "ROI"});
  for (int place = 1; place <= Scorecard::kPlaces; ++place) {
    const BetLine& favourite = record.ByBoardPlace(place);
    // One races column serves both halves, since AddRace counts a board bet and a rated bet
    // together at each place.
    std::vector<std::string> row = {std::to_string(place), std::to_string(favourite.races)};
    AddPlaceCells(row, favourite);
    AddPlaceCells(row, record.ByRatingPlace(place));
    places.Add(std::move(row));
  }
  places.Write(out);
  return out;
}

}  // namespace sq
