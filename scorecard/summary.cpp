#include "scorecard/summary.h"

#include <algorithm>
#include <array>
#include <vector>

#include "records/result_cells.h"

namespace sq {

namespace {

// round(scale * numerator / denominator), halves away from zero, for a denominator above 0;
// the whole part is taken first, so that only the remainder is multiplied.
std::int64_t Scaled(std::int64_t numerator, std::int64_t denominator, std::int64_t scale) {
  const std::int64_t part = numerator % denominator * scale;
  std::int64_t rounded = part / denominator;
  const std::int64_t rest = part % denominator;
  if (2 * (rest < 0 ? -rest : rest) >= denominator) rounded += part < 0 ? -1 : 1;
  return numerator / denominator * scale + rounded;
}

// A value of tenths or hundredths, not negative, with its decimals: 600 tenths are 60.0.
std::string WithDecimals(std::int64_t value, int decimals) {
  const std::string digits = std::to_string(value);
  const std::size_t after = static_cast<std::size_t>(decimals);
  // Built by appending alone: at least one digit before the point, zeros after it as needed.
  std::string text;
  if (digits.size() <= after) {
    text.append("0.");
    text.append(after - digits.size(), '0');
    text.append(digits);
  } else {
    text.append(digits, 0, digits.size() - after);
    text.push_back('.');
    text.append(digits, digits.size() - after, after);
  }
  return text;
}

// A percentage from its tenths, signed on request: 24.0%, +24.0%, -100.0%, 0.0%.
std::string Percent(std::int64_t tenths, bool signed_) {
  std::string text;
  if (signed_ && tenths > 0) text.push_back('+');
  if (tenths < 0) text.push_back('-');
  text.append(WithDecimals(tenths < 0 ? -tenths : tenths, 1));
  text.push_back('%');
  return text;
}

// The cells of a table row: the place or post, races, wins, unpaid, win %, stake, returned,
// ROI, and the bar, which has no column of its own.
enum Cell : std::size_t { kWinPercent = 4, kReturnOnInvestment = 7, kBar, kCells };
using Cells = std::array<std::string, kCells>;
using Widths = std::array<std::size_t, kBar>;

Cells RowOf(int label, const BetLine& line) {
  Cells cells = {std::to_string(label),
                 std::to_string(line.races),
                 std::to_string(line.wins),
                 std::to_string(line.unpaidWins),
                 "-",
                 CentsText(line.stakeCents),
                 CentsText(line.returnedCents),
                 "-",
                 ""};
  if (line.races > 0) {
    cells[kWinPercent] = Percent(Scaled(line.wins, line.races, 1'000), false);
    cells[kBar] = std::string(static_cast<std::size_t>(Scaled(line.wins, line.races, 20)), '#');
  }
  if (line.stakeCents > 0) {
    cells[kReturnOnInvestment] =
        Percent(Scaled(line.returnedCents - line.stakeCents, line.stakeCents, 1'000), true);
  }
  return cells;
}

// The header and the ten rows of one table, by place ("place") or by post ("post").
std::vector<Cells> Table(const char* what, const BetLine& (Scorecard::*lineOf)(int) const,
                         const Scorecard& card) {
  std::vector<Cells> rows = {
      {what, "races", "wins", "unpaid", "win %", "stake", "returned", "ROI", ""}};
  for (int label = 1; label <= Scorecard::kPlaces; ++label) {
    rows.push_back(RowOf(label, (card.*lineOf)(label)));
  }
  return rows;
}

void Widen(Widths& widths, const std::vector<Cells>& rows) {
  for (const Cells& cells : rows) {
    for (std::size_t at = 0; at < kBar; ++at) widths[at] = std::max(widths[at], cells[at].size());
  }
}

void WriteRows(std::string& out, const std::vector<Cells>& rows, const Widths& widths) {
  for (const Cells& cells : rows) {
    for (std::size_t at = 0; at < kBar; ++at) {
      if (at > 0) out += "  ";
      out.append(widths[at] - cells[at].size(), ' ');
      out += cells[at];
    }
    if (!cells[kBar].empty()) out += "  " + cells[kBar];
    out += '\n';
  }
}

// A count with what it means: "Races without a result: 1 (left out)".
void WriteCount(std::string& out, const char* what, std::int64_t count, const char* meaning) {
  out += std::string(what) + ": " + std::to_string(count) + " (" + meaning + ")\n";
}

std::string ImpactLine(const Scorecard& card) {
  const CardCounts& counts = card.Counts();
  const BetLine& top = card.ByPlace(1);
  const std::int64_t shareTenths =
      Scaled(counts.fairShares, Scorecard::kShareUnit * counts.racesWithResult, 1'000);
  const std::int64_t impact = Scaled(top.wins * Scorecard::kShareUnit, counts.fairShares, 100);
  return "Top rated: won " + Percent(Scaled(top.wins, top.races, 1'000), false) +
         " against a fair share of " + Percent(shareTenths, false) + ", impact value " +
         WithDecimals(impact, 2) + "\n";
}

}  // namespace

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
  if (counts.racesWithResult == 0) {
    out += "Nothing to score until a race has a result.\n";
    return out;
  }
  const std::vector<Cells> byPlace = Table("place", &Scorecard::ByPlace, card);
  const std::vector<Cells> byPost = Table("post", &Scorecard::ByPost, card);
  Widths widths{};
  Widen(widths, byPlace);
  Widen(widths, byPost);
  out += "By place in the rating order\n";
  WriteRows(out, byPlace, widths);
  out += ImpactLine(card);
  out += "\nBy post position this race\n";
  WriteRows(out, byPost, widths);
  if (counts.postsLeftOut > 0) {
    WriteCount(out, "Horses at a post not a whole number 1 to 10", counts.postsLeftOut,
               "left out of this table");
  }
  return out;
}

}  // namespace sq
