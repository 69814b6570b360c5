#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "handicap/typed_horse.h"
#include "numbers/answers.h"
#include "records/csv_reader.h"
#include "records/record_row.h"
#include "records/result_cells.h"
#include "text/byte_classes.h"

namespace sq {

// A row of a file the rater refuses: its line and why, in the form "column "cell": reason".
struct Refusal {
  long line;
  std::string text;
};

[[noreturn]] void RefuseAt(long line, std::string text);

// The columns the header names, each once and each with a name, every required one among them;
// refuses any other header.
RecordColumns ReadHeader(const CsvRow& header);

// The race number of a row when it has one that reads, whatever else is wrong with the row.
inline std::optional<std::int64_t> RaceOfRow(const CsvRow& row, const RecordColumns& columns) {
  const std::size_t place = columns.Place(Column::Race);
  if (place >= row.cells.size()) return std::nullopt;
  return ReadRaceNumber(row.cells[place]);
}

// The cells of one row, whose cell count is the header's, read as the entry form reads its
// answers. Each refusal names the column, the cell (quoted for a message) and the reason.
class RowAnswers {
 public:
  RowAnswers(const CsvRow& row, const RecordColumns& columns) : row_(row), columns_(columns) {}

  // The cell of the column; empty for a column the file does not have.
  std::string_view Cell(Column column) const {
    const std::size_t place = columns_.Place(column);
    return place == RecordColumns::kMissing ? std::string_view() : row_.cells[place];
  }

  [[noreturn]] void Refuse(Column column, std::string_view reason) const;
  // The same for any cell of the row, named by its column's name.
  [[noreturn]] void RefuseCell(std::string_view name, std::string_view cell,
                               std::string_view reason) const;

  // Refuses the first cell that is not UTF-8, with the way to save a spreadsheet as UTF-8, or
  // that holds a control code.
  void CheckText() const;
  std::int64_t Race() const;
  // When the row was entered, as the cell holds it, over the time read before: mostly one of
  // the same length, copied in place.
  void ReadEntered(std::string& entered) const {
    const std::string_view cell = RequiredCell(Column::Entered);
    if (cell.size() == entered.size()) {
      std::copy(cell.begin(), cell.end(), entered.begin());
      return;
    }
    entered.assign(cell);
  }
  // The horse's answers in the order the form asks them, each through the form's rules.
  void Read(TypedHorse& horse) const;
  // The horse's result: its finish and its payoff, each empty until they are filled in. A place
  // as a record mostly has it, and the empty payoff of every horse but the winners, are read
  // here; any other cell in full.
  void ReadFinish(HorseFinish& finish) const {
    finish.scratched = false;
    if (!ReadShortFinish(Cell(Column::Finish), finish.place)) ReadFinishInFull(finish);
    if (Cell(Column::WinPayoff).empty()) {
      finish.payoffCents.reset();
    } else {
      ReadPayoffInFull(finish);
    }
  }
  // The cells of the user's own columns, as they stand, each a text a name could be: nothing
  // that the code page cannot show.
  void ReadOwn(std::vector<std::string>& cells) const {
    // A record mostly has none.
    if (columns_.Own().empty() && cells.empty()) return;
    ReadOwnCells(cells);
  }
  // The board's odds, empty until they are filled in; where the record's numbers take a decimal
  // comma, a comma or a point.
  void ReadOdds(std::optional<BoardOdds>& odds) const {
    // Mostly empty, in a record without the column above all.
    if (Cell(Column::Odds).empty()) {
      odds.reset();
      return;
    }
    ReadOddsCell(odds);
  }

 private:
  // The cell of a column every record has: the header named it, and the row has the header's
  // cells.
  std::string_view RequiredCell(Column column) const { return row_.cells[columns_.Place(column)]; }
  // The cell read as a number answer. A number as a record writes it (ReadShortNumberAnswer)
  // reads the same whatever the decimal mark; any other cell is read in full (NumberInFull).
  float Number(Column column, std::string_view cell) const {
    if (float value; ReadShortNumberAnswer(cell, value)) return value;
    return NumberInFull(column);
  }
  // The cell read as the number form reads a line, with its decimal comma as a point where the
  // record takes them. Refuses a cell that is not a number answer.
  float NumberInFull(Column column) const;
  // A cell that is not a number answer, with the message of the number form when it has one.
  [[noreturn]] void RefuseNumber(Column column, const char* message) const;
  float Within(Column column, const AnswerRange& range) const {
    return Within(column, RequiredCell(column), range);
  }
  float Within(Column column, std::string_view cell, const AnswerRange& range) const {
    const float answer = Number(column, cell);
    if (!range.Accepts(answer)) Refuse(column, range.refusal);
    return answer;
  }
  // Whether the cell is printable ASCII: known of the whole row when its split looked.
  bool PrintableAscii(std::string_view cell) const {
    return row_.printableCells || IsPrintableAscii(cell);
  }
  // The cell's characters as the codes the form keeps, into `codes`: printable ASCII as it
  // stands, anything else through the code page (ReadCodesInFull).
  void ReadCodes(Column column, std::string& codes) const {
    const std::string_view cell = RequiredCell(column);
    if (PrintableAscii(cell)) {
      codes.assign(cell);
      return;
    }
    ReadCodesInFull(column, codes);
  }
  void ReadCodesInFull(Column column, std::string& codes) const;
  // The cell read as a text answer typed: the cell itself when it is printable ASCII that the
  // form would take as it stands, or read in full (ReadTextInFull) into `held`.
  std::string_view TextOf(Column column, std::string& held) const {
    const std::string_view cell = Cell(column);
    if (PrintableAscii(cell) && TypedAsItStands(cell)) return cell;
    ReadTextInFull(column, held);
    return held;
  }
  // Whether a text answer typed so gives itself back: no blank at either end, no quote before it
  // and no comma, which the form would take away or refuse.
  static bool TypedAsItStands(std::string_view cell) {
    return cell.empty() || (cell.front() != ' ' && cell.front() != '"' && cell.back() != ' ' &&
                            std::find(cell.begin(), cell.end(), ',') == cell.end());
  }
  void ReadTextInFull(Column column, std::string& text) const;
  // The final time and the class of a cell that is not as a record writes them, read as the
  // answer typed; refused where the form would refuse it.
  void ReadFinalTimeInFull(TypedFinalTime& time) const;
  ClassMove ClassInFull() const;
  // The tier of a post that asks one.
  float Tier(Column tier) const;
  void ReadFinishInFull(HorseFinish& finish) const;
  void ReadPayoffInFull(HorseFinish& finish) const;
  void ReadOwnCells(std::vector<std::string>& cells) const;
  void ReadOddsCell(std::optional<BoardOdds>& odds) const;

  const CsvRow& row_;
  const RecordColumns& columns_;
};

}  // namespace sq
