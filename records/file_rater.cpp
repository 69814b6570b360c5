#include "records/file_rater.h"

#include <cstdint>
#include <string>

#include "records/csv_reader.h"
#include "records/quoted_cell.h"
#include "records/race_groups.h"
#include "records/row_answers.h"

namespace sq {

namespace {

// Refuses a row of a race that has closed.
void CheckOpen(const RaceGroups& races, std::int64_t race, const RowAnswers& answers) {
  const std::optional<ClosedRace> closed = races.Closed(race);
  if (!closed) return;
  const std::string line = std::to_string(closed->lastLine);
  answers.Refuse(Column::Race,
                 closed->full ? "more than 10 horses in one race (the tenth at line " + line + ")"
                              : "back after its race closed at line " + line +
                                    " (a race's rows stand at most " + std::to_string(kRowsApart) +
                                    " rows apart)");
}

[[noreturn]] void RefuseCellCount(const CsvRow& row, std::size_t cells) {
  RefuseAt(row.line, std::to_string(row.cells.size()) + " cells where the header has " +
                         std::to_string(cells));
}

// Reads a row after the header into its race: every cell checked, the horse rated. The decimal
// mark its numbers show, if none has shown one before, becomes the one the rows are written in.
void ReadRow(const CsvRow& row, RecordColumns& columns, std::size_t cells, RaceGroups& races,
             std::optional<std::int64_t>& rowRace, RecordColumns& written) {
  rowRace = RaceOfRow(row, columns);
  // A header repeated where files were joined or rows pasted with theirs.
  if (!rowRace && columns.NamedAgainBy(row.cells)) return;
  if (row.cells.size() != cells) RefuseCellCount(row, cells);
  const RowAnswers answers(row, columns);
  answers.CheckText();
  races.Pass();
  if (columns.LearnDecimalMark(row.cells)) written.SetDecimalMark(columns.DecimalMark());
  // The race as RaceOfRow read it; a cell that does not read is refused.
  const std::int64_t race = rowRace ? *rowRace : answers.Race();
  CheckOpen(races, race, answers);
  RecordRow& entry = races.NextRow(race);
  entry.race = race;
  answers.ReadEntered(entry.entered);
  answers.Read(entry.horse);
  answers.ReadFinish(entry.finish);
  answers.ReadOwn(entry.ownCells);
  answers.ReadOdds(entry.odds);
  entry.line = row.line;
  entry.result = ComputeRating(AnswersOf(entry.horse));
  races.Add(row.line);
}

// Reads the rows after the header into the races; a last row without its line end too, when
// it is whole.
void ReadRows(CsvReader& reader, const CsvRow& header, RecordColumns& columns, RaceGroups& races,
              std::optional<std::int64_t>& rowRace, RecordColumns& written) {
  CsvRow row;
  while (reader.Next(row)) ReadRow(row, columns, header.cells.size(), races, rowRace, written);
  std::optional<UnfinishedRow>& last = reader.Unfinished();
  if (last && last->closed && last->cells.size() == header.cells.size()) {
    row.cells = last->cells;
    row.line = last->line;
    row.printableCells = last->printableCells;
    ReadRow(row, columns, header.cells.size(), races, rowRace, written);
    last.reset();
  }
  rowRace.reset();
}

}  // namespace

RecordReading RateRecord(int fd, std::string_view fileName,
                         const std::function<void(const RatedRace&)>& onRace) {
  const auto at = [fileName](long line) {
    return std::string(fileName) + ":" + std::to_string(line) + ": ";
  };
  RecordReading reading;
  RaceGroups races(onRace, reading.columns);
  std::optional<std::int64_t> rowRace;  // the race of the row being read, when it reads
  try {
    CsvReader reader(fd, CsvReader::Separator::AsTheFirstLine);
    CsvRow header;
    if (reader.Next(header)) {
      RecordColumns columns = ReadHeader(header);
      columns.SetSeparator(reader.SeparatorUsed());
      reading.columns = columns.InRecordOrder();
      ReadRows(reader, header, columns, races, rowRace, reading.columns);
    }
    races.Finish();
    if (const std::optional<UnfinishedRow>& unfinished = reader.Unfinished()) {
      reading.problem = at(unfinished->line) +
                        "an unfinished last row, not rated: " + QuotedCell(unfinished->start);
      return reading;
    }
    if (header.line == 0) RefuseAt(1, "no header row: not a race record");
  } catch (const Refusal& refusal) {
    races.HandOnAllBut(rowRace);
    reading.problem = at(refusal.line) + refusal.text;
  } catch (const CsvProblem& problem) {
    races.HandOnAllBut(std::nullopt);
    reading.problem = at(problem.line) + problem.reason;
  }
  return reading;
}

}  // namespace sq
