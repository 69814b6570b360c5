#include "records/row_answers.h"

#include <algorithm>

#include "console/cp437.h"
#include "console/line_input.h"
#include "handicap/field.h"
#include "numbers/answers.h"
#include "records/quoted_cell.h"

namespace sq {

namespace {

constexpr std::size_t kMissing = kColumnCount;
constexpr const char* kNotUtf8 = "not UTF-8 text (save the file as \"CSV UTF-8\")";

}  // namespace

void RefuseAt(long line, std::string text) {
  throw Refusal{line, std::move(text)};
}

ColumnPlaces ReadHeader(const CsvRow& header) {
  ColumnPlaces places;
  places.fill(kMissing);
  for (std::size_t at = 0; at < header.cells.size(); ++at) {
    const std::string& name = header.cells[at];
    if (!IsUtf8(name)) RefuseAt(header.line, "column " + QuotedCell(name) + ": " + kNotUtf8);
    const auto known = std::find(kColumnNames.begin(), kColumnNames.end(), name);
    if (known == kColumnNames.end()) RefuseAt(header.line, "unknown column " + QuotedCell(name));
    std::size_t& place = places[static_cast<std::size_t>(known - kColumnNames.begin())];
    if (place != kMissing) RefuseAt(header.line, "column " + QuotedCell(name) + " given twice");
    place = at;
  }
  for (std::size_t column = 0; column < kColumnCount; ++column) {
    if (places[column] == kMissing) {
      RefuseAt(header.line, "no column \"" + std::string(kColumnNames[column]) + "\"");
    }
  }
  return places;
}

std::optional<std::int64_t> RaceOfRow(const CsvRow& row, const ColumnPlaces& places) {
  const std::size_t place = places[static_cast<std::size_t>(Column::Race)];
  if (place >= row.cells.size()) return std::nullopt;
  return ReadRaceNumber(row.cells[place]);
}

void RowAnswers::Refuse(Column column, std::string_view reason) const {
  RefuseAt(row_.line, std::string(ColumnName(column)) + " " + QuotedCell(Cell(column)) + ": " +
                          std::string(reason));
}

void RowAnswers::CheckText() const {
  for (std::size_t column = 0; column < kColumnCount; ++column) {
    const auto named = static_cast<Column>(column);
    if (!IsUtf8(Cell(named))) Refuse(named, kNotUtf8);
  }
}

std::int64_t RowAnswers::Race() const {
  const std::optional<std::int64_t> race = ReadRaceNumber(Cell(Column::Race));
  if (!race) Refuse(Column::Race, kNotARaceNumber);
  return *race;
}

float RowAnswers::Number(Column column) const {
  const NumberAnswer answer = ParseNumberAnswer(Cell(column));
  if (answer.accepted) return answer.value;
  if (answer.message == nullptr) Refuse(column, "not a number");
  Refuse(column, std::string("not a number (") + answer.message + ")");
}

float RowAnswers::Within(Column column, const AnswerRange& range) const {
  const float answer = Number(column);
  if (!range.Accepts(answer)) Refuse(column, range.refusal);
  return answer;
}

std::string RowAnswers::Codes(Column column) const {
  std::optional<std::string> codes = Utf8ToCodes(Cell(column));
  if (!codes) Refuse(column, "not UTF-8 text of code page 437 characters");
  return std::move(*codes);
}

std::string RowAnswers::Text(Column column) const {
  TextAnswer answer = ParseTextAnswer(Codes(column));
  if (!answer.accepted) Refuse(column, "refused as typed (Redo from start)");
  return std::move(answer.value);
}

void RowAnswers::Post(Column post, Column tier, float& typed,
                      std::optional<float>& tierTyped) const {
  typed = Within(post, kPostRange);
  tierTyped.reset();
  if (!AsksTier(typed)) return;
  if (Cell(tier).empty()) Refuse(tier, "needed for posts 9 and 10");
  tierTyped = Within(tier, kTierRange);
}

void RowAnswers::Read(TypedHorse& horse) const {
  horse.name = Codes(Column::Name);
  if (horse.name.size() > kMaxAnswerLength) Refuse(Column::Name, "longer than 255 characters");
  if (IsExitMarker(horse.name)) Refuse(Column::Name, "the exit marker, not a horse's name");
  Post(Column::PostThisRace, Column::TierThisRace, horse.postThisRace, horse.tierThisRace);
  Post(Column::PostLastRace, Column::TierLastRace, horse.postLastRace, horse.tierLastRace);
  horse.finalTime = Text(Column::FinalTime);
  if (!horse.finalTime.fifths()) Refuse(Column::FinalTime, kNotAFinalTime);
  const std::optional<ClassMove> move = ClassOf(Text(Column::Class));
  if (!move) Refuse(Column::Class, kNotAClass);
  horse.classMove = *move;
  horse.stretchGain = Within(Column::StretchGain, kStretchGainRange);
  horse.driverChoice = Within(Column::DriverChoice, kDriverChoiceRange);
  horse.parkedOutSigns = Within(Column::ParkedOutSigns, kParkedOutRange);
  horse.racesThisYear = Number(Column::RacesThisYear);
  if (!AcceptsRaces(horse.racesThisYear)) Refuse(Column::RacesThisYear, kTooFewRaces);
  horse.wins.reset();
  if (AsksWins(horse.racesThisYear)) {
    horse.wins = Number(Column::Wins);
    if (!AcceptsWins(horse.racesThisYear, *horse.wins)) Refuse(Column::Wins, kMoreWinsThanRaces);
  }
  horse.variantChoice = Within(Column::VariantChoice, kVariantChoiceRange);
}

}  // namespace sq
