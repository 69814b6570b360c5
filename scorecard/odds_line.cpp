/*
 * Builds the odds line of one race and prints it as a table. Next turns the ratings into chances
 * at the k of the moment and only then hands the result to the shared fit, so races must arrive in
 * record order. The RaceLine it returns matches the race's rows by index, and AppendRaceLine walks
 * both side by side to set each chance against the board's odds.
 */
#include "scorecard/odds_line.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "numbers/exact_text.h"
#include "records/record_row.h"
#include "scorecard/fair_odds.h"
#include "scorecard/figures.h"
#include "text/cp437.h"

namespace sq {

namespace {

constexpr int kFitDecimals = 3;

// "1 race", "2 races".
std::string Races(std::int64_t count) {
  return std::to_string(count) + (count == 1 ? " race" : " races");
}

}  // namespace

// The arrays here and in RaceLine are of fixed size, so a race may have at most RaceField::kSlots
// rows.
RaceLine OddsLine::Next(const RatedRace& race) {
  RaceLine line;
  line.fit = fit_.Now();
  line.horses = race.rows.size();
  std::array<float, RaceField::kSlots> ratings{};
  int winners = 0;
  for (std::size_t at = 0; at < line.horses; ++at) {
    ratings[at] = race.rows[at]->result.rating;
    if (race.rows[at]->finish.place == 1) ++winners;
  }
  const std::span<const float> field = std::span(ratings).first(line.horses);
  line.hasResult = winners > 0;
  for (std::size_t at = 0; line.hasResult && at < line.horses; ++at) {
    // A dead heat of two gives each winner 0.5, so the shares of a race still sum to 1.
    if (race.rows[at]->finish.place == 1) line.winShares[at] = 1.0 / winners;
  }
  const std::span<const double> shares = line.hasResult ? line.WinShares() : std::span<double>();
  line.logChance =
      LineChances(field, line.fit.k, std::span(line.chances).first(line.horses), shares);
  // Fitting comes last: done before Now or LineChances, it would let the race's own result shape
  // its own chances.
  if (line.hasResult) fit_.AddRace(field, shares);
  return line;
}

double BetValue(double chance, const BoardOdds& odds) {
  return chance * (odds.ToOne() + 1) - 1;
}

bool IsOverlay(double value, double marginPercent) {
  // A value that meets the margin exactly counts, whatever its last bit: 0.6 at 1-1 is 20%.
  constexpr double kTolerance = 1e-9;
  // The value is a fraction and the margin a percentage, hence the 100.
  return 100 * value >= marginPercent - kTolerance;
}

void AppendRaceLine(std::string& out, const RatedRace& race, const RaceLine& line,
                    double marginPercent) {
  out += "Race ";
  out += RaceText(race.race);
  out += ": k ";
  out += Decimals(line.fit.k, kFitDecimals);
  out += " per fifth, standard error ";
  out += Decimals(line.fit.standardError, kFitDecimals);
  out += ", from ";
  out += Races(line.fit.races);
  out += " with a result before it\n";
  bool withOdds = false;
  for (const RecordRow* row : race.rows) withOdds = withOdds || row->odds.has_value();
  // One horse with odds is enough to give the whole table seven columns; the extra row is the
  // heading.
  TextTable table(withOdds ? 7 : 5, race.rows.size() + 1);
  table.AlignLeft(1);
  constexpr std::array<std::string_view, 7> kHeading = {"place", "name", "rating", "chance",
                                                        "fair",  "odds", "value"};
  table.Add(std::span(kHeading).first(withOdds ? 7 : 5));
  for (std::size_t at = 0; at < race.rows.size(); ++at) {
    const RecordRow& row = *race.rows[at];
    const double chance = line.chances[at];
    std::array<std::string, 8> cells = {std::to_string(at + 1), CodesToUtf8(row.horse.name),
                                        ExactText(row.result.rating), PercentOf(chance, false),
                                        FairOdds(chance)};
    if (!withOdds) {
      table.Add(std::span(cells).first(5));
      continue;
    }
    if (row.odds) {
      const double value = BetValue(chance, *row.odds);
      cells[5] = OddsText(*row.odds);
      cells[6] = PercentOf(value, true);
      if (IsOverlay(value, marginPercent)) cells[7] = "OVERLAY";
    } else {
      cells[5] = cells[6] = "-";
    }
    // The eighth cell has no heading and stays empty below the margin; a row without odds stops at
    // the seventh.
    table.Add(std::span(cells).first(row.odds ? 8 : 7));
  }
  table.Write(out);
}

}  // namespace sq
