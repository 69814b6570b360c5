#include "records/record_row.h"

#include <csv.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <span>
#include <utility>

#include "console/code_words.h"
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

std::string Optional(const std::optional<float>& value) {
  return value ? ExactText(*value) : std::string();
}

// The most bytes a text cell of `size` bytes takes: quoted, each quote doubled, and two more.
constexpr std::size_t MostQuoted(std::size_t size) {
  return 2 * size + 2;
}

// The most bytes the row's line takes: a code is at most three bytes of UTF-8, a final time may
// come with the quotes it was typed in, and a number or any other cell, with its separator, takes
// at most as much as the longest number.
static_assert(kOddsTextMost <= kExactTextMost && kCentsTextMost <= kExactTextMost);
}  // namespace

std::size_t MostRecordLineBytes(const RecordRow& row) {
  return kColumnCount * (kExactTextMost + 1) + MostQuoted(row.entered.size()) +
         MostQuoted(3 * row.horse.name.size()) +
         MostQuoted(3 * row.horse.finalTime.text().size() + 2) + 2;
}

namespace {

// Whether some code of the word is below 32, 127 or above, a separator or a quote.
bool HoldsSpecial(std::uint64_t codes) {
  const std::uint64_t control = ZeroCodes(codes & (kEveryCode * 0xE0));
  const std::uint64_t beyondAscii =
      (((codes & (kEveryCode * 0x7F)) + kEveryCode) | codes) & kHighBits;
  return (control | beyondAscii | ZeroCodes(codes ^ (kEveryCode * ',')) |
          ZeroCodes(codes ^ (kEveryCode * '"'))) != 0;
}

// Whether a cell goes out as it stands, found eight codes at a time: printable ASCII with no
// separator or quote in it and no blank at either end, so its own UTF-8 and needing no quotes.
bool PlainCell(std::string_view cell) {
  return !SomeWordHolds(cell, 'a', HoldsSpecial) &&
         (cell.empty() || (cell.front() != ' ' && cell.back() != ' '));
}

// Writes a text cell, quoted when CSV needs it.
char* WriteText(char* out, std::string_view cell) {
  if (PlainCell(cell) || !NeedsQuotes(cell)) return std::copy(cell.begin(), cell.end(), out);
  return out + csv_write(out, MostQuoted(cell.size()), cell.data(), cell.size());
}

// Writes codes as the text cell of their UTF-8: printable ASCII as it stands.
char* WriteCodes(char* out, std::string_view codes) {
  if (PlainCell(codes)) return std::copy(codes.begin(), codes.end(), out);
  if (IsPrintableAscii(codes)) return WriteText(out, codes);
  return WriteText(out, CodesToUtf8(codes));
}

char* WriteOptional(char* out, const std::optional<float>& value) {
  return value ? WriteExactText(out, *value) : out;
}

// Writes the cell of the row's column, in the record's form.
[[gnu::always_inline]] inline char* WriteRowCell(char* out, const RecordRow& row, Column column) {
  const TypedHorse& horse = row.horse;
  switch (column) {
    case Column::Race:
      return std::to_chars(out, out + kExactTextMost, row.race).ptr;
    case Column::Entered:
      return WriteText(out, row.entered);
    case Column::Name:
      return WriteCodes(out, horse.name);
    case Column::PostThisRace:
      return WriteExactText(out, horse.postThisRace);
    case Column::TierThisRace:
      return WriteOptional(out, AsksTier(horse.postThisRace) ? horse.tierThisRace : std::nullopt);
    case Column::PostLastRace:
      return WriteExactText(out, horse.postLastRace);
    case Column::TierLastRace:
      return WriteOptional(out, AsksTier(horse.postLastRace) ? horse.tierLastRace : std::nullopt);
    case Column::FinalTime: {
      const std::string_view time = horse.finalTime;
      if (!TypedInQuotes(time)) return WriteCodes(out, time);
      std::string typed;
      AppendTypedText(typed, time);
      return WriteText(out, typed);
    }
    case Column::Class:
      *out = ClassLetter(horse.classMove);
      return out + 1;
    case Column::StretchGain:
      return WriteExactText(out, horse.stretchGain);
    case Column::DriverChoice:
      return WriteExactText(out, horse.driverChoice);
    case Column::ParkedOutSigns:
      return WriteExactText(out, horse.parkedOutSigns);
    case Column::RacesThisYear:
      return WriteExactText(out, horse.racesThisYear);
    case Column::Wins:
      return WriteOptional(out, AsksWins(horse.racesThisYear) ? horse.wins : std::nullopt);
    case Column::VariantChoice:
      return WriteExactText(out, horse.variantChoice);
    case Column::Rating:
      return WriteExactText(out, row.result.rating);
    case Column::RawSpeed:
      return WriteExactText(out, row.result.rawSpeed);
    case Column::Finish:
      if (row.finish.scratched) {
        *out = 'S';
        return out + 1;
      }
      return row.finish.place ? std::to_chars(out, out + kExactTextMost, *row.finish.place).ptr
                              : out;
    case Column::WinPayoff:
      return row.finish.payoffCents ? WriteCentsText(out, *row.finish.payoffCents) : out;
    case Column::Odds:
      return row.odds ? WriteOddsText(out, *row.odds) : out;
  }
  return out;
}

// Whether the columns are every column in the record's own order, as the program writes them.
bool EveryColumnInOrder(const RecordColumns& columns) {
  static constexpr auto kEveryColumn = [] {
    std::array<Column, kColumnCount> every{};
    for (std::size_t i = 0; i < kColumnCount; ++i) every[i] = static_cast<Column>(i);
    return every;
  }();
  const std::span<const Column> order = columns.Order();
  return std::equal(order.begin(), order.end(), kEveryColumn.begin(), kEveryColumn.end());
}

// Every cell of the row in the record's own order, each column known as the code is made: no
// choosing of a column from cell to cell.
template <std::size_t... Place>
char* WriteEveryColumn(char* out, const RecordRow& row, std::index_sequence<Place...>) {
  // Each cell with a separator after it, the last taken back.
  ((out = WriteRowCell(out, row, static_cast<Column>(Place)), *out++ = ','), ...);
  return out - 1;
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
      row.odds ? OddsText(*row.odds) : std::string(),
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
  // Room for the longest the line can be, then the line written into it and the rest let go.
  const std::size_t at = out.size();
  out.resize(at + MostRecordLineBytes(row));
  char* const end = WriteRecordLine(out.data() + at, row, columns);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

char* WriteRecordLine(char* out, const RecordRow& row, const RecordColumns& columns) {
  if (EveryColumnInOrder(columns)) {
    out = WriteEveryColumn(out, row, std::make_index_sequence<kColumnCount>());
  } else {
    bool first = true;
    for (const Column column : columns.Order()) {
      if (!first) *out++ = ',';
      first = false;
      out = WriteRowCell(out, row, column);
    }
  }
  *out++ = '\r';
  *out++ = '\n';
  return out;
}

std::string RaceText(std::int64_t race) {
  return std::to_string(race);
}

std::optional<std::int64_t> ReadRaceNumber(std::string_view cell) {
  constexpr std::size_t kLongestRace = 18;
  const std::size_t digits = cell.size() - (!cell.empty() && cell.front() == '-' ? 1 : 0);
  if (digits == 0 || digits > kLongestRace) return std::nullopt;
  // Digits alone, as a record's race numbers are, added up at once: eighteen of them stay below
  // the largest 64-bit number.
  if (digits == cell.size()) {
    std::int64_t whole = 0;
    for (const char c : cell) {
      const auto digit = static_cast<unsigned char>(c - '0');
      if (digit > 9) return std::nullopt;
      whole = whole * 10 + digit;
    }
    return whole;
  }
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
