#include "records/row_answers.h"

#include "console/cp437.h"
#include "console/line_input.h"
#include "handicap/field.h"
#include "numbers/answers.h"
#include "records/quoted_cell.h"
#include "records/result_cells.h"

namespace sq {

void RefuseAt(long line, std::string text) {
  throw Refusal{line, std::move(text)};
}

RecordColumns ReadHeader(const CsvRow& header) {
  std::string problem;
  std::optional<RecordColumns> columns = RecordColumns::Read(header.cells, problem);
  if (!columns) RefuseAt(header.line, std::move(problem));
  return *columns;
}

std::optional<std::int64_t> RaceOfRow(const CsvRow& row, const RecordColumns& columns) {
  const std::size_t place = columns.Place(Column::Race);
  if (place >= row.cells.size()) return std::nullopt;
  return ReadRaceNumber(row.cells[place]);
}

void RowAnswers::Refuse(Column column, std::string_view reason) const {
  RefuseAt(row_.line, std::string(ColumnName(column)) + " " + QuotedCell(Cell(column)) + ": " +
                          std::string(reason));
}

void RowAnswers::CheckText() const {
  for (const Column column : columns_.Order()) {
    if (!IsUtf8(Cell(column))) Refuse(column, kNotUtf8Text);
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

void RowAnswers::ReadFinish(HorseFinish& finish) const {
  const FinishCell place = ParseFinish(Cell(Column::Finish));
  if (!place.accepted) Refuse(Column::Finish, kNotAFinishingPlace);
  const PayoffCell payoff = ParseWinPayoff(Cell(Column::WinPayoff));
  if (!payoff.accepted) Refuse(Column::WinPayoff, kNotAPayoff);
  finish = {place.scratched, place.place, payoff.cents};
}

}  // namespace sq
