#include "records/row_answers.h"

#include <algorithm>
#include <string>

#include "handicap/field.h"
#include "numbers/answers.h"
#include "records/odds_cell.h"
#include "records/quoted_cell.h"
#include "records/result_cells.h"
#include "text/byte_classes.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace sq {

namespace {

constexpr std::string_view kNotCodePageText = "not UTF-8 text of code page 437 characters";

// Why a number with a decimal comma is refused where commas separate the cells, with the two
// ways to mend it: the number as it is to be written, or the file saved as spreadsheets save it
// where the comma is the decimal mark.
std::string DecimalCommaHint(std::string_view pointed) {
  return "a decimal comma where commas separate the cells (write " + QuotedCell(pointed) +
         ", or save the file with semicolons)";
}

}  // namespace

void RefuseAt(long line, std::string text) {
  throw Refusal{line, std::move(text)};
}

RecordColumns ReadHeader(const CsvRow& header) {
  std::string problem;
  std::optional<RecordColumns> columns = RecordColumns::Read(header.cells, problem);
  if (!columns) RefuseAt(header.line, std::move(problem));
  return *columns;
}

void RowAnswers::Refuse(Column column, std::string_view reason) const {
  RefuseCell(ColumnName(column), Cell(column), reason);
}

void RowAnswers::RefuseCell(std::string_view name, std::string_view cell,
                            std::string_view reason) const {
  RefuseAt(row_.line, std::string(name) + " " + QuotedCell(cell) + ": " + std::string(reason));
}

void RowAnswers::CheckText() const {
  if (row_.printableCells) return;
  // A row with a name beyond ASCII has its other cells printable ASCII still: UTF-8, and no
  // control code among them.
  for (const Column column : columns_.Order()) {
    const std::string_view cell = Cell(column);
    const ByteClasses classes = ClassesIn(cell);
    if (classes.unprintable == 0) continue;
    if (classes.beyondAscii != 0 && !IsUtf8(cell)) Refuse(column, kNotUtf8Text);
    if (HoldsControlCode(cell)) Refuse(column, kAControlCode);
  }
  for (const RecordColumns::OwnColumn& own : columns_.Own()) {
    if (!IsUtf8(row_.cells[own.place])) RefuseCell(own.name, row_.cells[own.place], kNotUtf8Text);
  }
}

std::int64_t RowAnswers::Race() const {
  const std::optional<std::int64_t> race = ReadRaceNumber(Cell(Column::Race));
  if (!race) Refuse(Column::Race, kNotARaceNumber);
  return *race;
}

float RowAnswers::NumberInFull(Column column) const {
  std::string held;
  const std::string_view cell = Cell(column);
  const NumberAnswer answer =
      ParseNumberAnswerInFull(columns_.TakesDecimalCommas() ? WithDecimalPoint(cell, held) : cell);
  if (!answer.accepted) RefuseNumber(column, answer.message);
  return answer.value;
}

void RowAnswers::RefuseNumber(Column column, const char* message) const {
  // A number with a decimal comma where commas separate the cells: a spreadsheet's, saved with
  // the wrong separator, or typed by hand.
  if (std::string held; !columns_.TakesDecimalCommas() &&
                        ParseNumberAnswer(WithDecimalPoint(Cell(column), held)).accepted) {
    Refuse(column, DecimalCommaHint(held));
  }
  if (message == nullptr) Refuse(column, "not a number");
  Refuse(column, std::string("not a number (") + message + ")");
}

void RowAnswers::ReadCodesInFull(Column column, std::string& codes) const {
  std::optional<std::string> read = Utf8ToCodes(Cell(column));
  if (!read) Refuse(column, kNotCodePageText);
  codes = std::move(*read);
}

void RowAnswers::ReadTextInFull(Column column, std::string& text) const {
  std::string codes;
  ReadCodes(column, codes);
  TextAnswer answer = ParseTextAnswer(codes);
  if (!answer.accepted) Refuse(column, "refused as typed (Redo from start)");
  text = std::move(answer.value);
}

float RowAnswers::Tier(Column tier) const {
  if (Cell(tier).empty()) Refuse(tier, "needed for posts 9 and 10");
  return Within(tier, kTierRange);
}

void RowAnswers::Read(TypedHorse& horse) const {
  ReadCodes(Column::Name, horse.name);
  if (horse.name.size() > kMaxAnswerLength) {
    Refuse(Column::Name, "longer than " + std::to_string(kMaxAnswerLength) + " characters");
  }
  if (IsExitMarker(horse.name)) Refuse(Column::Name, "the exit marker, not a horse's name");
  // The row's cells and the columns' places held here, not looked up again for every cell.
  const std::string_view* const cells = row_.cells.data();
  const RecordColumns& columns = columns_;
  const auto cell = [cells, &columns](Column column) { return cells[columns.Place(column)]; };
  horse.postThisRace = Within(Column::PostThisRace, cell(Column::PostThisRace), kPostRange);
  horse.tierThisRace.reset();
  if (AsksTier(horse.postThisRace)) horse.tierThisRace = Tier(Column::TierThisRace);
  horse.postLastRace = Within(Column::PostLastRace, cell(Column::PostLastRace), kPostRange);
  horse.tierLastRace.reset();
  if (AsksTier(horse.postLastRace)) horse.tierLastRace = Tier(Column::TierLastRace);
  // A time of four digits and a class of one letter, as a record has them, are typed as they
  // stand; any other cell is read as the form reads the answer typed.
  horse.finalTime.Assign(cell(Column::FinalTime), kRecordFastestTime);
  if (!horse.finalTime.fifths()) ReadFinalTimeInFull(horse.finalTime);
  const std::optional<ClassMove> move = ClassOf(cell(Column::Class));
  horse.classMove = move ? *move : ClassInFull();
  horse.stretchGain = Within(Column::StretchGain, cell(Column::StretchGain), kStretchGainRange);
  horse.driverChoice = Within(Column::DriverChoice, cell(Column::DriverChoice), kDriverChoiceRange);
  horse.parkedOutSigns =
      Within(Column::ParkedOutSigns, cell(Column::ParkedOutSigns), kParkedOutRange);
  horse.racesThisYear = Number(Column::RacesThisYear, cell(Column::RacesThisYear));
  if (!AcceptsRaces(horse.racesThisYear)) Refuse(Column::RacesThisYear, kTooFewRaces);
  horse.wins.reset();
  if (AsksWins(horse.racesThisYear)) {
    horse.wins = Number(Column::Wins, cell(Column::Wins));
    if (!AcceptsWins(horse.racesThisYear, *horse.wins)) Refuse(Column::Wins, kMoreWinsThanRaces);
  }
  horse.variantChoice =
      Within(Column::VariantChoice, cell(Column::VariantChoice), kVariantChoiceRange);
}

void RowAnswers::ReadFinalTimeInFull(TypedFinalTime& time) const {
  std::string held;
  time.Assign(TextOf(Column::FinalTime, held), kRecordFastestTime);
  if (!time.fifths()) Refuse(Column::FinalTime, kNotAFinalTime);
}

ClassMove RowAnswers::ClassInFull() const {
  std::string held;
  const std::optional<ClassMove> move = ClassOf(TextOf(Column::Class, held));
  if (!move) Refuse(Column::Class, kNotAClass);
  return *move;
}

void RowAnswers::ReadOwnCells(std::vector<std::string>& cells) const {
  const std::span<const RecordColumns::OwnColumn> owns = columns_.Own();
  cells.resize(owns.size());
  for (std::size_t own = 0; own < owns.size(); ++own) {
    const std::string_view cell = row_.cells[owns[own].place];
    if (!PrintableAscii(cell) && !Utf8ToCodes(cell)) {
      RefuseCell(owns[own].name, cell, kNotCodePageText);
    }
    cells[own].assign(cell);
  }
}

void RowAnswers::ReadFinishInFull(HorseFinish& finish) const {
  const FinishCell place = ParseFinishInFull(Cell(Column::Finish));
  if (!place.accepted) Refuse(Column::Finish, kNotAFinishingPlace);
  finish.scratched = place.scratched;
  finish.place = place.place;
}

void RowAnswers::ReadPayoffInFull(HorseFinish& finish) const {
  const std::string_view cell = Cell(Column::WinPayoff);
  const PayoffCell payoff = ParseWinPayoff(cell, columns_.TakesDecimalCommas());
  if (!payoff.accepted) {
    if (std::string held; ParseWinPayoff(cell, true).accepted) {
      Refuse(Column::WinPayoff, DecimalCommaHint(WithDecimalPoint(cell, held)));
    }
    Refuse(Column::WinPayoff, kNotAPayoff);
  }
  finish.payoffCents = payoff.cents;
}

void RowAnswers::ReadOddsCell(std::optional<BoardOdds>& odds) const {
  const std::string_view cell = Cell(Column::Odds);
  if (!columns_.TakesDecimalCommas()) {
    const OddsCell read = ParseOdds(cell);
    if (read.accepted) {
      odds = read.odds;
      return;
    }
    if (std::string held; ParseOdds(cell, ',').accepted) {
      Refuse(Column::Odds, DecimalCommaHint(WithDecimalPoint(cell, held)));
    }
    Refuse(Column::Odds, NotOddsText(columns_.DecimalMark()));
  }
  // A decimal comma is read as the number cells read it: as a point, where the record takes one.
  std::string held;
  const OddsCell read = ParseOdds(WithDecimalPoint(cell, held));
  if (!read.accepted) Refuse(Column::Odds, NotOddsText(columns_.DecimalMark()));
  odds = read.odds;
}

}  // namespace sq
