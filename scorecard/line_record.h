#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "records/rated_race.h"
#include "scorecard/odds_line.h"
#include "scorecard/scorecard.h"

namespace sq {

// The odds line's own record over the races with a result, each race counted with its own line
// (the chances of the k fitted before it), so that its figures are what following the line would
// have given, without hindsight. A dead heat's winners each count their share of the win.
class LineRecord {
 public:
  // The bands of the line's chance the calibration counts, in per cent: each from its lower
  // edge up to but not including the next, the last including 100.
  static constexpr std::array<int, 9> kBandEdges = {0, 5, 10, 15, 20, 30, 40, 60, 100};
  static constexpr std::size_t kBands = kBandEdges.size() - 1;

  // The mean log chance of the winners under one way of giving chances, over the races counted.
  struct LogChances {
    std::int64_t races = 0;
    double line = 0;   // the line's, summed over the races
    double other = 0;  // equal chances' (1 / field size), or the board's
  };
  // The horses of one band of the line's chance.
  struct Band {
    std::int64_t horses = 0;
    double chances = 0;  // their chances summed
    double wins = 0;     // their shares of wins summed
  };

  explicit LineRecord(double marginPercent = kOverlayMarginPercent)
      : marginPercent_(marginPercent) {}

  // Counts a race with its line; a race without a result is left out.
  void AddRace(const RatedRace& race, const RaceLine& line);

  double MarginPercent() const { return marginPercent_; }
  // Under equal chances, over every race with a result.
  const LogChances& AgainstEqualChances() const { return equal_; }
  // Under the board's chances (1 / (odds + 1), scaled to sum to 1), over the races where every
  // horse that ran has its odds.
  const LogChances& AgainstTheBoard() const { return board_; }
  const Band& InBand(std::size_t band) const { return bands_.at(band); }
  // The 2-unit bets on the horses whose value reaches the margin.
  const BetLine& Overlays() const { return overlays_; }
  // Over the races where every horse has its odds: the horses by their place in the board's
  // order (favourite first, co-favourites in the record's order), and by their place in the
  // rating order; place 1 to 10.
  const BetLine& ByBoardPlace(int place) const {
    return byBoard_.at(static_cast<std::size_t>(place));
  }
  const BetLine& ByRatingPlace(int place) const {
    return byRating_.at(static_cast<std::size_t>(place));
  }

 private:
  double marginPercent_;
  LogChances equal_;
  LogChances board_;
  std::array<Band, kBands> bands_{};
  BetLine overlays_;
  std::array<BetLine, Scorecard::kPlaces + 1> byBoard_{};  // slot 0 unused, as in the field
  std::array<BetLine, Scorecard::kPlaces + 1> byRating_{};
};

// The line's record as the summary's last part, each line ended with a line feed, after the
// k fitted on every race (`now`); nothing when no race has a result:
//
//   The odds line: each race's chances from the k fitted on the races before it
//   k now: 0.153 per fifth, standard error 0.048, from 25 races with a result
//   Mean log chance of the winners over 25 races: line -1.523, equal chances -1.792
//   Over the 20 races where every horse has its odds: line -1.498, board -1.412
//
//   Calibration by the line's chance
//   chance   horses  mean chance  win %  95% interval
//   0-5%         12         3.1%   0.0%     0.0-24.2%
//   ... a row for each band
//
//   Overlays: a value of 25.0% or more (chance x (odds + 1) - 1)
//   bets  wins  unpaid  win %  95% interval  stake  returned  ROI
//   ...
//
//   By the board's order and the rating order, over the 20 races where every horse has its odds
//   place  races  board wins  win %  ROI  rated wins  win %  ROI
//   ... a row for each place 1 to 10
//
// Figures as the summary's; "-" where there is nothing to divide by.
std::string LineRecordSummary(const LineRecord& record, const LineFit& now);

}  // namespace sq
