#include "records/file_rater.h"

#include <algorithm>
#include <array>

#include "console/cp437.h"
#include "console/line_input.h"
#include "numbers/answers.h"
#include "records/csv_reader.h"

namespace sq {

namespace {

constexpr std::size_t kMissing = kColumnCount;

// A cell the form would refuse, or a row that cannot be read.
struct Refusal {
  long line;
  std::string text;
};

// Where each column stands in the file's rows.
using ColumnPlaces = std::array<std::size_t, kColumnCount>;

[[noreturn]] void RefuseAt(long line, std::string text) {
  throw Refusal{line, std::move(text)};
}

ColumnPlaces ReadHeader(const CsvRow& header) {
  ColumnPlaces places;
  places.fill(kMissing);
  for (std::size_t at = 0; at < header.cells.size(); ++at) {
    const std::string& name = header.cells[at];
    const auto known = std::find(kColumnNames.begin(), kColumnNames.end(), name);
    if (known == kColumnNames.end()) RefuseAt(header.line, "unknown column \"" + name + "\"");
    std::size_t& place = places[static_cast<std::size_t>(known - kColumnNames.begin())];
    if (place != kMissing) RefuseAt(header.line, "column \"" + name + "\" given twice");
    place = at;
  }
  for (std::size_t column = 0; column < kColumnCount; ++column) {
    if (places[column] == kMissing) {
      RefuseAt(header.line, "no column \"" + std::string(kColumnNames[column]) + "\"");
    }
  }
  return places;
}

// The cells of one row read as the entry form reads its answers.
class RowAnswers {
 public:
  RowAnswers(const CsvRow& row, const ColumnPlaces& places) : row_(row), places_(places) {}

  std::string_view Cell(Column column) const {
    return row_.cells[places_[static_cast<std::size_t>(column)]];
  }

  [[noreturn]] void Refuse(Column column, std::string_view reason) const {
    RefuseAt(row_.line, std::string(ColumnName(column)) + " \"" + std::string(Cell(column)) +
                            "\": " + std::string(reason));
  }

  float Number(Column column) const {
    const NumberAnswer answer = ParseNumberAnswer(Cell(column));
    if (answer.accepted) return answer.value;
    if (answer.message == nullptr) Refuse(column, "not a number");
    Refuse(column, std::string("not a number (") + answer.message + ")");
  }

  float Within(Column column, const AnswerRange& range) const {
    const float answer = Number(column);
    if (!range.Accepts(answer)) Refuse(column, range.refusal);
    return answer;
  }

  // The cell's characters as the codes the form keeps.
  std::string Codes(Column column) const {
    std::optional<std::string> codes = Utf8ToCodes(Cell(column));
    if (!codes) Refuse(column, "not UTF-8 text of code page 437 characters");
    return std::move(*codes);
  }

  std::string Text(Column column) const {
    TextAnswer answer = ParseTextAnswer(Codes(column));
    if (!answer.accepted) Refuse(column, "refused as typed (Redo from start)");
    return std::move(answer.value);
  }

  void Post(Column post, Column tier, float& typed, std::optional<float>& tierTyped) const {
    typed = Within(post, kPostRange);
    tierTyped.reset();
    if (!AsksTier(typed)) return;
    if (Cell(tier).empty()) Refuse(tier, "needed for posts 9 and 10");
    tierTyped = Within(tier, kTierRange);
  }

  // The horse's answers in the order the form asks them, each through the form's rules.
  void Read(TypedHorse& horse) const {
    horse.name = Codes(Column::Name);
    if (horse.name.size() > kMaxAnswerLength) Refuse(Column::Name, "longer than 255 characters");
    if (IsExitMarker(horse.name)) Refuse(Column::Name, "the exit marker, not a horse's name");
    Post(Column::PostThisRace, Column::TierThisRace, horse.postThisRace, horse.tierThisRace);
    Post(Column::PostLastRace, Column::TierLastRace, horse.postLastRace, horse.tierLastRace);
    horse.finalTime = Text(Column::FinalTime);
    if (!ParseFinalTime(horse.finalTime)) Refuse(Column::FinalTime, kNotAFinalTime);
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

 private:
  const CsvRow& row_;
  const ColumnPlaces& places_;
};

// The horses of the race being read, entered into the field one after another as the form
// enters them, and kept beside it in the same order.
class RaceInProgress {
 public:
  explicit RaceInProgress(const std::function<void(const RatedRace&)>& onRace) : onRace_(onRace) {}

  // Reads a row: the end of the race before it when its race number differs.
  void Add(const CsvRow& row, const ColumnPlaces& places) {
    const RowAnswers answers(row, places);
    const float race = answers.Number(Column::Race);
    if (count_ > 0 && race != rows_[1].race) Finish();
    if (count_ == RaceField::kSlots)
      answers.Refuse(Column::Race, "more than 10 horses in one race");
    RecordRow& entry = rows_[static_cast<std::size_t>(count_ + 1)];
    entry.race = race;
    entry.entered = answers.Cell(Column::Entered);
    answers.Read(entry.horse);
    ++count_;
    entry.result = ComputeRating(AnswersOf(entry.horse));
    field_.Slot(count_).name = entry.horse.name;
    field_.StoreEntry(count_, entry.result.rating, entry.result.rawSpeed);
    ReorderByRating(rows_, count_, [](const RecordRow& r) { return r.result.rating; });
  }

  // Hands the race on, with the exit marker after its last horse as the form leaves it.
  void Finish() {
    if (count_ == 0) return;
    if (count_ < RaceField::kSlots) field_.Slot(count_ + 1).name = kExitMarker;
    onRace_(
        {std::span<const RecordRow>(rows_).subspan(1, static_cast<std::size_t>(count_)), field_});
    count_ = 0;
  }

 private:
  const std::function<void(const RatedRace&)>& onRace_;
  std::array<RecordRow, RaceField::kSlots + 1> rows_{};  // slot 0 unused, as in the field
  RaceField field_;
  int count_ = 0;
};

}  // namespace

std::optional<std::string> RateRecord(int fd, std::string_view fileName,
                                      const std::function<void(const RatedRace&)>& onRace) {
  try {
    CsvReader reader(fd);
    CsvRow row;
    if (!reader.Next(row)) RefuseAt(1, "no header row: not a race record");
    const ColumnPlaces places = ReadHeader(row);
    RaceInProgress race(onRace);
    while (reader.Next(row)) {
      if (row.cells.size() != kColumnCount) {
        RefuseAt(row.line, std::to_string(row.cells.size()) + " cells where the header has " +
                               std::to_string(kColumnCount));
      }
      race.Add(row, places);
    }
    race.Finish();
  } catch (const Refusal& refusal) {
    return std::string(fileName) + ":" + std::to_string(refusal.line) + ": " + refusal.text;
  } catch (const CsvProblem& problem) {
    return std::string(fileName) + ":" + std::to_string(problem.line) + ": " + problem.reason;
  }
  return std::nullopt;
}

}  // namespace sq
