#include "records/record_row.h"

#include <csv.h>

#include <algorithm>
#include <charconv>
#include <ctime>

#include "console/cp437.h"
#include "numbers/exact_text.h"
#include "records/result_cells.h"

namespace sq {

namespace {

// A cell that a reader could misread unquoted: one with a separator, a quote or a line end in
// it, or blanks at its ends, which some readers drop.
bool NeedsQuotes(std::string_view cell) {
  const auto special = [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; };
  if (std::any_of(cell.begin(), cell.end(), special)) return true;
  return !cell.empty() &&
         (cell.front() == ' ' || cell.front() == '\t' || cell.back() == ' ' || cell.back() == '\t');
}

// Appends a cell to a line, after a separator unless it is the line's first.
void AppendCell(std::string& line, std::string_view cell, bool first) {
  if (!first) line += ',';
  if (!NeedsQuotes(cell)) {
    line += cell;
    return;
  }
  // The quoted form takes at most twice the cell and the two quotes.
  const std::size_t at = line.size();
  line.resize(at + 2 * cell.size() + 2);
  const std::size_t written =
      csv_write(line.data() + at, line.size() - at, cell.data(), cell.size());
  line.resize(at + written);
}

// An accepted answer with a comma or blanks at its ends came in quotes, and so has no quote of
// its own to get in the way.
bool TypedInQuotes(std::string_view answer) {
  return answer.find(',') != std::string_view::npos ||
         (!answer.empty() && (answer.front() == ' ' || answer.back() == ' '));
}

// The codes of a text answer as it would be typed, as UTF-8.
void AppendTypedText(std::string& out, std::string_view answer) {
  const bool quoted = TypedInQuotes(answer);
  if (quoted) out += '"';
  AppendCodesAsUtf8(out, answer);
  if (quoted) out += '"';
}

void AppendWhole(std::string& out, int value) {
  char text[12];
  out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::string Optional(const std::optional<float>& value) {
  return value ? ExactText(*value) : std::string();
}

void AppendNumber(std::string& out, float value) {
  char text[kExactTextMost];
  out.append(text, WriteExactText(text, value));
}

void AppendOptional(std::string& out, const std::optional<float>& value) {
  if (value) AppendNumber(out, *value);
}

// Appends a text cell as `write` appends it, quoted in place when CSV needs it.
template <typename Write>
void AppendText(std::string& out, Write write) {
  const std::size_t at = out.size();
  write(out);
  if (!NeedsQuotes(std::string_view(out).substr(at))) return;
  const std::string cell = out.substr(at);
  out.resize(at);
  AppendCell(out, cell, true);
}

// Appends the cell of the row's column, in the record's form.
void AppendRowCell(std::string& out, const RecordRow& row, Column column) {
  const TypedHorse& horse = row.horse;
  switch (column) {
    case Column::Race: {
      char text[24];
      out.append(text, std::to_chars(text, text + sizeof text, row.race).ptr);
      return;
    }
    case Column::Entered:
      return AppendText(out, [&](std::string& to) { to += row.entered; });
    case Column::Name:
      return AppendText(out, [&](std::string& to) { AppendCodesAsUtf8(to, horse.name); });
    case Column::PostThisRace:
      return AppendNumber(out, horse.postThisRace);
    case Column::TierThisRace:
      return AppendOptional(out, AsksTier(horse.postThisRace) ? horse.tierThisRace : std::nullopt);
    case Column::PostLastRace:
      return AppendNumber(out, horse.postLastRace);
    case Column::TierLastRace:
      return AppendOptional(out, AsksTier(horse.postLastRace) ? horse.tierLastRace : std::nullopt);
    case Column::FinalTime:
      return AppendText(out, [&](std::string& to) { AppendTypedText(to, horse.finalTime); });
    case Column::Class:
      out += ClassLetter(horse.classMove);
      return;
    case Column::StretchGain:
      return AppendNumber(out, horse.stretchGain);
    case Column::DriverChoice:
      return AppendNumber(out, horse.driverChoice);
    case Column::ParkedOutSigns:
      return AppendNumber(out, horse.parkedOutSigns);
    case Column::RacesThisYear:
      return AppendNumber(out, horse.racesThisYear);
    case Column::Wins:
      return AppendOptional(out, AsksWins(horse.racesThisYear) ? horse.wins : std::nullopt);
    case Column::VariantChoice:
      return AppendNumber(out, horse.variantChoice);
    case Column::Rating:
      return AppendNumber(out, row.result.rating);
    case Column::RawSpeed:
      return AppendNumber(out, row.result.rawSpeed);
    case Column::Finish:
      if (row.finish.scratched) out += 'S';
      if (row.finish.place && !row.finish.scratched) AppendWhole(out, *row.finish.place);
      return;
    case Column::WinPayoff:
      if (row.finish.payoffCents) AppendCentsText(out, *row.finish.payoffCents);
      return;
  }
}

}  // namespace

std::string RecordHeader(const RecordColumns& columns) {
  std::string line;
  for (const Column column : columns.Order()) {
    AppendCell(line, ColumnName(column), column == columns.Order().front());
  }
  return line + "\r\n";
}

std::string RecordLine(const RecordRow& row) {
  static const RecordColumns every;
  return RecordLine(row, every);
}

std::string RecordLineInFull(const RecordRow& row, const RecordColumns& columns) {
  const TypedHorse& horse = row.horse;
  const HorseFinish& finish = row.finish;
  const std::string cells[kColumnCount] = {
      RaceText(row.race),
      row.entered,
      CodesToUtf8(horse.name),
      ExactText(horse.postThisRace),
      Optional(AsksTier(horse.postThisRace) ? horse.tierThisRace : std::nullopt),
      ExactText(horse.postLastRace),
      Optional(AsksTier(horse.postLastRace) ? horse.tierLastRace : std::nullopt),
      CodesToUtf8(TypedText(horse.finalTime)),
      std::string(1, ClassLetter(horse.classMove)),
      ExactText(horse.stretchGain),
      ExactText(horse.driverChoice),
      ExactText(horse.parkedOutSigns),
      ExactText(horse.racesThisYear),
      Optional(AsksWins(horse.racesThisYear) ? horse.wins : std::nullopt),
      ExactText(horse.variantChoice),
      ExactText(row.result.rating),
      ExactText(row.result.rawSpeed),
      finish.scratched ? "S"
      : finish.place   ? std::to_string(*finish.place)
                       : std::string(),
      finish.payoffCents ? CentsText(*finish.payoffCents) : std::string(),
  };
  std::string line;
  bool first = true;
  for (const Column column : columns.Order()) {
    AppendCell(line, cells[static_cast<std::size_t>(column)], first);
    first = false;
  }
  return line + "\r\n";
}

std::string RecordLine(const RecordRow& row, const RecordColumns& columns) {
  std::string line;
  AppendRecordLine(line, row, columns);
  return line;
}

void AppendRecordLine(std::string& out, const RecordRow& row, const RecordColumns& columns) {
  bool first = true;
  for (const Column column : columns.Order()) {
    if (!first) out += ',';
    first = false;
    AppendRowCell(out, row, column);
  }
  out += "\r\n";
}

std::string RaceText(std::int64_t race) {
  return std::to_string(race);
}

std::optional<std::int64_t> ReadRaceNumber(std::string_view cell) {
  constexpr std::size_t kLongestRace = 18;
  const std::size_t digits = cell.size() - (!cell.empty() && cell.front() == '-' ? 1 : 0);
  if (digits == 0 || digits > kLongestRace) return std::nullopt;
  std::int64_t race = 0;
  const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), race);
  if (error != std::errc() || end != cell.data() + cell.size()) return std::nullopt;
  return race;
}

std::string TypedText(std::string_view answer) {
  const bool quoted = TypedInQuotes(answer);
  std::string typed;
  if (quoted) typed += '"';
  typed += answer;
  if (quoted) typed += '"';
  return typed;
}

std::string EnteredNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return std::string(text, length);
}

}  // namespace sq
