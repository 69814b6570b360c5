#include "records/file_rater.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <limits>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "records/csv_reader.h"
#include "records/quoted_cell.h"
#include "records/row_answers.h"

namespace sq {

namespace {

// A race stays open while fewer rows than this of other races have come since its last one.
constexpr long kRowsApart = 1000;
// The closed races kept unsorted, before they are merged into the sorted ones.
constexpr std::size_t kRecentClosed = 1024;

// A race that takes no more rows: where its last row was, and why it closed.
struct ClosedRace {
  std::int64_t race;
  long lastLine;
  bool full;  // its tenth horse came; otherwise, other races' rows for too long
};

// Every race closed so far, to refuse one that comes back. A record numbers its races upward,
// so a new race is above every closed one and is told apart without a search.
class ClosedRaces {
 public:
  void Add(const ClosedRace& race) {
    highest_ = std::max(highest_, race.race);
    recent_.push_back(race);
    if (recent_.size() < kRecentClosed) return;
    std::sort(recent_.begin(), recent_.end(), ByRace);
    const std::ptrdiff_t before = static_cast<std::ptrdiff_t>(sorted_.size());
    sorted_.insert(sorted_.end(), recent_.begin(), recent_.end());
    std::inplace_merge(sorted_.begin(), sorted_.begin() + before, sorted_.end(), ByRace);
    recent_.clear();
  }

  const ClosedRace* Find(std::int64_t race) const {
    if (race > highest_) return nullptr;
    const auto at =
        std::lower_bound(sorted_.begin(), sorted_.end(), ClosedRace{race, 0, false}, ByRace);
    if (at != sorted_.end() && at->race == race) return &*at;
    const auto recent =
        std::find_if(recent_.begin(), recent_.end(),
                     [race](const ClosedRace& closed) { return closed.race == race; });
    return recent == recent_.end() ? nullptr : &*recent;
  }

 private:
  static bool ByRace(const ClosedRace& a, const ClosedRace& b) { return a.race < b.race; }

  std::vector<ClosedRace> sorted_;
  std::vector<ClosedRace> recent_;
  std::int64_t highest_ = std::numeric_limits<std::int64_t>::min();
};

// A race being read: its rows in the order of the file, each checked and rated.
struct OpenRace {
  std::int64_t race = 0;
  long lastLine = 0;
  long lastRow = 0;
  bool closed = false;
  std::vector<RecordRow> rows;
  std::list<OpenRace*>::iterator byLastRow;
};

// The races of a file, gathered from rows that may stand apart, in bounded memory: a race
// closes at its tenth horse, once kRowsApart rows of other races have come since its last row,
// or at the end of the file. Closed races are handed on whole, in the order of their first rows.
class RaceGroups {
 public:
  RaceGroups(const std::function<void(const RatedRace&)>& onRace, const RecordColumns& columns)
      : onRace_(onRace), columns_(columns) {}

  // One more row read: the races it leaves too far behind close.
  void Pass() {
    ++rows_;
    while (!byLastRow_.empty() && byLastRow_.front()->lastRow + kRowsApart < rows_) {
      Close(*byLastRow_.front(), false);
    }
    HandOnClosed();
  }

  // Refuses a row of a race that has closed.
  void CheckOpen(std::int64_t race, const RowAnswers& answers) const {
    const ClosedRace* closed = open_.count(race) ? nullptr : closed_.Find(race);
    if (closed == nullptr) return;
    const std::string line = std::to_string(closed->lastLine);
    answers.Refuse(Column::Race,
                   closed->full ? "more than 10 horses in one race (the tenth at line " + line + ")"
                                : "back after its race closed at line " + line +
                                      " (a race's rows stand at most " +
                                      std::to_string(kRowsApart) + " rows apart)");
  }

  void Add(RecordRow entry, long line) {
    OpenRace* race = nullptr;
    if (const auto found = open_.find(entry.race); found != open_.end()) {
      race = found->second;
      byLastRow_.splice(byLastRow_.end(), byLastRow_, race->byLastRow);
    } else {
      race = order_.emplace_back(std::make_unique<OpenRace>()).get();
      race->race = entry.race;
      open_.emplace(race->race, race);
      race->byLastRow = byLastRow_.insert(byLastRow_.end(), race);
    }
    race->rows.push_back(std::move(entry));
    race->lastLine = line;
    race->lastRow = rows_;
    if (race->rows.size() == static_cast<std::size_t>(RaceField::kSlots)) Close(*race, true);
    HandOnClosed();
  }

  // The end of the file: every race goes.
  void Finish() { HandOnAllBut(std::nullopt); }

  // A refused row ends the reading: every race goes but the refused row's own.
  void HandOnAllBut(std::optional<std::int64_t> refused) {
    for (const std::unique_ptr<OpenRace>& race : order_) {
      if (race->race != refused) HandOn(*race);
    }
    order_.clear();
    byLastRow_.clear();
    open_.clear();
  }

 private:
  void Close(OpenRace& race, bool full) {
    race.closed = true;
    byLastRow_.erase(race.byLastRow);
    open_.erase(race.race);
    closed_.Add({race.race, race.lastLine, full});
  }

  void HandOnClosed() {
    while (!order_.empty() && order_.front()->closed) {
      HandOn(*order_.front());
      order_.pop_front();
    }
  }

  // Enters the horses into the field one after another as the form enters them, the rows kept
  // beside it in the same order, and hands the race on with the exit marker after its last
  // horse as the form leaves it. A scratched horse is left out before the field is ordered, as
  // if it had never been typed, and its row kept apart.
  void HandOn(OpenRace& race) {
    int count = 0;
    std::size_t scratches = 0;
    for (RecordRow& row : race.rows) {
      if (row.finish.scratched) {
        scratched_[scratches++] = std::move(row);
        continue;
      }
      ++count;
      slots_[static_cast<std::size_t>(count)] = std::move(row);
      const RecordRow& entry = slots_[static_cast<std::size_t>(count)];
      field_.Slot(count).name = entry.horse.name;
      field_.StoreEntry(count, entry.result.rating, entry.result.rawSpeed);
      ReorderByRating(slots_, count, [](const RecordRow& r) { return r.result.rating; });
    }
    if (count < RaceField::kSlots) field_.Slot(count + 1).name = kExitMarker;
    onRace_({race.race,
             std::span<const RecordRow>(slots_).subspan(1, static_cast<std::size_t>(count)),
             std::span<const RecordRow>(scratched_).first(scratches), field_, columns_});
  }

  const std::function<void(const RatedRace&)>& onRace_;
  long rows_ = 0;
  std::deque<std::unique_ptr<OpenRace>> order_;  // by first row
  std::list<OpenRace*> byLastRow_;               // the open races, the longest left first
  std::unordered_map<std::int64_t, OpenRace*> open_;
  ClosedRaces closed_;
  const RecordColumns& columns_;
  std::array<RecordRow, RaceField::kSlots + 1> slots_{};  // slot 0 unused, as in the field
  std::array<RecordRow, RaceField::kSlots> scratched_{};
  RaceField field_;
};

// Reads a row after the header into its race: every cell checked, the horse rated.
void ReadRow(const CsvRow& row, const RecordColumns& columns, std::size_t cells, RaceGroups& races,
             std::optional<std::int64_t>& rowRace) {
  rowRace = RaceOfRow(row, columns);
  if (row.cells.size() != cells) {
    RefuseAt(row.line, std::to_string(row.cells.size()) + " cells where the header has " +
                           std::to_string(cells));
  }
  const RowAnswers answers(row, columns);
  answers.CheckText();
  races.Pass();
  RecordRow entry;
  entry.race = answers.Race();
  races.CheckOpen(entry.race, answers);
  entry.entered = answers.Cell(Column::Entered);
  answers.Read(entry.horse);
  answers.ReadFinish(entry.finish);
  entry.result = ComputeRating(AnswersOf(entry.horse));
  races.Add(std::move(entry), row.line);
}

// Reads the rows after the header into the races; a last row without its line end too, when
// it is whole.
void ReadRows(CsvReader& reader, const CsvRow& header, const RecordColumns& columns,
              RaceGroups& races, std::optional<std::int64_t>& rowRace) {
  CsvRow row;
  while (reader.Next(row)) ReadRow(row, columns, header.cells.size(), races, rowRace);
  std::optional<UnfinishedRow>& last = reader.Unfinished();
  if (last && last->closed && last->cells.size() == header.cells.size()) {
    row.cells.swap(last->cells);
    row.line = last->line;
    last.reset();
    ReadRow(row, columns, header.cells.size(), races, rowRace);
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
      const RecordColumns columns = ReadHeader(header);
      reading.columns = columns.InRecordOrder();
      ReadRows(reader, header, columns, races, rowRace);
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
