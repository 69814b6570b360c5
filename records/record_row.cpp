#include "records/record_row.h"

#include <csv.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <span>
#include <utility>

#include "numbers/cents_text.h"
#include "numbers/exact_text.h"
#include "numbers/short_decimal.h"
#include "text/byte_classes.h"
#include "text/cp437.h"

namespace sq {

namespace {

// How a record writes its cells: its separator, and the decimal mark of its numbers.
struct CellForm {
  char separator = ',';
  char decimalMark = '.';
};

CellForm FormOf(const RecordColumns& columns) {
  return {columns.Separator(), columns.DecimalMark()};
}

// A cell that a reader could misread unquoted: one with the separator, a quote or a line end in
// it, or blanks at its ends, which some readers drop.
bool NeedsQuotes(std::string_view cell, char separator) {
  const ByteClasses classes = ClassesIn(cell, separator);
  if ((classes.separators | classes.quotes | classes.lineEnds) != 0) return true;
  return !cell.empty() &&
         (cell.front() == ' ' || cell.front() == '\t' || cell.back() == ' ' || cell.back() == '\t');
}

// Appends a cell to a line, after the separator unless it is the line's first.
void AppendCell(std::string& line, std::string_view cell, bool first, char separator) {
  if (!first) line += separator;
  if (!NeedsQuotes(cell, separator)) {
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

// A number's text with the record's decimal mark.
std::string Marked(std::string text, char mark) {
  std::replace(text.begin(), text.end(), '.', mark);
  return text;
}

std::string Optional(const std::optional<float>& value, char mark) {
  return value ? Marked(ExactText(*value), mark) : std::string();
}

// The most bytes a text cell of `size` bytes takes: quoted, each quote doubled, and two more.
constexpr std::size_t MostQuoted(std::size_t size) {
  return 2 * size + 2;
}

// Calls `known` with each of the record's columns and `own` with the place among the user's of
// each of the user's, in the header's order.
template <typename Known, typename Own>
void ForEachColumn(const RecordColumns& columns, Known known, Own own) {
  const std::span<const RecordColumns::OwnColumn> owns = columns.Own();
  std::size_t next = 0;
  const auto ownBefore = [&](std::size_t place) {
    while (next < owns.size() && owns[next].place < place) own(next++);
  };
  for (const Column column : columns.Order()) {
    ownBefore(columns.Place(column));
    known(column);
  }
  ownBefore(RecordColumns::kMissing);
}

// The cell of the user's column at `own`: empty where the row has none (a view of an empty text,
// never of no text, for the word-at-a-time look at its codes).
std::string_view OwnCell(const RecordRow& row, std::size_t own) {
  return own < row.ownCells.size() ? std::string_view(row.ownCells[own]) : std::string_view("");
}

// The most bytes the row's line takes: a code is at most three bytes of UTF-8, and a number or
// any other cell of the record's, with its separator, takes at most as much as the longest
// number; a cell of the user's, as it stands, quoted, with its separator.
static_assert(kOddsTextMost <= kExactTextMost && kCentsTextMost <= kExactTextMost);
std::size_t MostRecordLineBytes(const RecordRow& row, const RecordColumns& columns) {
  std::size_t own = columns.Own().size();
  for (const std::string& cell : row.ownCells) own += MostQuoted(cell.size());
  return kColumnCount * (kExactTextMost + 1) + MostQuoted(row.entered.size()) +
         MostQuoted(3 * row.horse.name.size()) + MostQuoted(3 * row.horse.finalTime.text().size()) +
         own + 2;
}

// Whether a cell goes out as it stands, found a block of codes at a time: printable ASCII with
// no separator or quote in it and no blank at either end, so its own UTF-8 and needing no quotes.
bool PlainCell(std::string_view cell) {
  const ByteClasses classes = ClassesIn(cell, ',');
  return (classes.unprintable | classes.separators | classes.quotes) == 0 &&
         (cell.empty() || (cell.front() != ' ' && cell.back() != ' '));
}

// Whether a cell goes out as it stands where the separator is the comma (PlainCell's).
bool PlainCell(std::string_view cell, char separator) {
  return separator == ',' && PlainCell(cell);
}

// Writes a text cell that is not a plain one, quoted when CSV needs it. Kept apart, so that the
// plain cells' path compiles into a small function of its own.
[[gnu::noinline]] char* WriteTextInFull(char* out, std::string_view cell, char separator) {
  if (!NeedsQuotes(cell, separator)) return std::copy(cell.begin(), cell.end(), out);
  return out + csv_write(out, MostQuoted(cell.size()), cell.data(), cell.size());
}

// Writes a text cell, quoted when CSV needs it.
char* WriteText(char* out, std::string_view cell, char separator) {
  if (PlainCell(cell, separator)) return std::copy(cell.begin(), cell.end(), out);
  return WriteTextInFull(out, cell, separator);
}

// Writes codes that are not a plain cell as the text cell of their UTF-8.
[[gnu::noinline]] char* WriteCodesInFull(char* out, std::string_view codes, char separator) {
  if (IsPrintableAscii(codes)) return WriteTextInFull(out, codes, separator);
  return WriteTextInFull(out, CodesToUtf8(codes), separator);
}

// Writes codes as the text cell of their UTF-8: printable ASCII as it stands.
char* WriteCodes(char* out, std::string_view codes, char separator) {
  if (PlainCell(codes, separator)) return std::copy(codes.begin(), codes.end(), out);
  return WriteCodesInFull(out, codes, separator);
}

// Writes a final time: one the rules read is its four digits, and goes out as it stands.
char* WriteFinalTime(char* out, const TypedFinalTime& time, char separator) {
  constexpr std::size_t kDigits = 4;
  if (time.fifths() && time.text().size() == kDigits) {
    std::memcpy(out, time.text().data(), kDigits);
    return out + kDigits;
  }
  return WriteCodes(out, time, separator);
}

// A number written from `out` to `end`, given the record's decimal mark.
char* Mark(char* out, char* end, char mark) {
  if (mark != '.') std::replace(out, end, '.', mark);
  return end;
}

char* WriteNumber(char* out, float value, char mark) {
  return Mark(out, WriteExactText(out, value), mark);
}

char* WriteOptional(char* out, const std::optional<float>& value, char mark) {
  return value ? WriteNumber(out, *value, mark) : out;
}

// Writes a whole number: a race number or a place, of a few digits, from the table of digits.
inline char* WriteWhole(char* out, std::int64_t whole) {
  constexpr std::int64_t kShortBelow = 100000000;  // what the table's writer takes
  if (whole >= 0 && whole < kShortBelow) {
    return WriteWholeDigits(out, static_cast<std::uint32_t>(whole));
  }
  return std::to_chars(out, out + kExactTextMost, whole).ptr;
}

// Writes the cell of the row's column, in the record's form.
[[gnu::always_inline]] inline char* WriteRowCell(char* out, const RecordRow& row, Column column,
                                                 CellForm form) {
  const TypedHorse& horse = row.horse;
  const char mark = form.decimalMark;
  switch (column) {
    case Column::Race:
      return WriteWhole(out, row.race);
    case Column::Entered:
      return WriteText(out, row.entered, form.separator);
    case Column::Name:
      return WriteCodes(out, horse.name, form.separator);
    case Column::PostThisRace:
      return WriteNumber(out, horse.postThisRace, mark);
    case Column::TierThisRace:
      return WriteOptional(out, AsksTier(horse.postThisRace) ? horse.tierThisRace : std::nullopt,
                           mark);
    case Column::PostLastRace:
      return WriteNumber(out, horse.postLastRace, mark);
    case Column::TierLastRace:
      return WriteOptional(out, AsksTier(horse.postLastRace) ? horse.tierLastRace : std::nullopt,
                           mark);
    case Column::FinalTime:
      return WriteFinalTime(out, horse.finalTime, form.separator);
    case Column::Class:
      *out = ClassLetter(horse.classMove);
      return out + 1;
    case Column::StretchGain:
      return WriteNumber(out, horse.stretchGain, mark);
    case Column::DriverChoice:
      return WriteNumber(out, horse.driverChoice, mark);
    case Column::ParkedOutSigns:
      return WriteNumber(out, horse.parkedOutSigns, mark);
    case Column::RacesThisYear:
      return WriteNumber(out, horse.racesThisYear, mark);
    case Column::Wins:
      return WriteOptional(out, AsksWins(horse.racesThisYear) ? horse.wins : std::nullopt, mark);
    case Column::VariantChoice:
      return WriteNumber(out, horse.variantChoice, mark);
    case Column::Rating:
      return WriteNumber(out, row.result.rating, mark);
    case Column::RawSpeed:
      return WriteNumber(out, row.result.rawSpeed, mark);
    case Column::Finish:
      if (row.finish.scratched) {
        *out = 'S';
        return out + 1;
      }
      return row.finish.place ? WriteWhole(out, *row.finish.place) : out;
    case Column::WinPayoff:
      return row.finish.payoffCents ? Mark(out, WriteCentsText(out, *row.finish.payoffCents), mark)
                                    : out;
    case Column::Odds:
      return row.odds ? Mark(out, WriteOddsText(out, *row.odds), mark) : out;
  }
  return out;
}

// Whether the columns are every column in the record's own order, and none else, as the program
// writes them.
bool EveryColumnInOrder(const RecordColumns& columns) {
  if (!columns.Own().empty()) return false;
  static constexpr auto kEveryColumn = [] {
    std::array<Column, kColumnCount> every{};
    for (std::size_t i = 0; i < kColumnCount; ++i) every[i] = static_cast<Column>(i);
    return every;
  }();
  const std::span<const Column> order = columns.Order();
  // Compared as bytes: a loop over the columns costs as much as a row's few cells.
  return order.size() == kEveryColumn.size() &&
         std::memcmp(order.data(), kEveryColumn.data(), sizeof kEveryColumn) == 0;
}

// Every cell of the row in the record's own order, each column known as the code is made: no
// choosing of a column from cell to cell.
template <std::size_t... Place>
char* WriteEveryColumn(char* out, const RecordRow& row, std::index_sequence<Place...>) {
  // Each cell with a separator after it, the last taken back.
  ((out = WriteRowCell(out, row, static_cast<Column>(Place), CellForm{}), *out++ = ','), ...);
  return out - 1;
}

}  // namespace

std::string RecordHeader(const RecordColumns& columns) {
  std::string line;
  bool first = true;
  const auto append = [&](std::string_view name) {
    AppendCell(line, name, first, columns.Separator());
    first = false;
  };
  ForEachColumn(
      columns, [&](Column column) { append(ColumnName(column)); },
      [&](std::size_t own) { append(columns.Own()[own].name); });
  return line + "\r\n";
}

std::string RecordLineInFull(const RecordRow& row, const RecordColumns& columns) {
  const TypedHorse& horse = row.horse;
  const HorseFinish& finish = row.finish;
  const char mark = columns.DecimalMark();
  const std::string cells[kColumnCount] = {
      RaceText(row.race),
      row.entered,
      CodesToUtf8(horse.name),
      Marked(ExactText(horse.postThisRace), mark),
      Optional(AsksTier(horse.postThisRace) ? horse.tierThisRace : std::nullopt, mark),
      Marked(ExactText(horse.postLastRace), mark),
      Optional(AsksTier(horse.postLastRace) ? horse.tierLastRace : std::nullopt, mark),
      CodesToUtf8(horse.finalTime.text()),
      std::string(1, ClassLetter(horse.classMove)),
      Marked(ExactText(horse.stretchGain), mark),
      Marked(ExactText(horse.driverChoice), mark),
      Marked(ExactText(horse.parkedOutSigns), mark),
      Marked(ExactText(horse.racesThisYear), mark),
      Optional(AsksWins(horse.racesThisYear) ? horse.wins : std::nullopt, mark),
      Marked(ExactText(horse.variantChoice), mark),
      Marked(ExactText(row.result.rating), mark),
      Marked(ExactText(row.result.rawSpeed), mark),
      finish.scratched ? "S"
      : finish.place   ? std::to_string(*finish.place)
                       : std::string(),
      finish.payoffCents ? Marked(CentsText(*finish.payoffCents), mark) : std::string(),
      row.odds ? Marked(OddsText(*row.odds), mark) : std::string(),
  };
  std::string line;
  bool first = true;
  const auto append = [&](std::string_view cell) {
    AppendCell(line, cell, first, columns.Separator());
    first = false;
  };
  ForEachColumn(
      columns, [&](Column column) { append(cells[static_cast<std::size_t>(column)]); },
      [&](std::size_t own) { append(OwnCell(row, own)); });
  return line + "\r\n";
}

std::string RecordLine(const RecordRow& row, const RecordColumns& columns) {
  // Room for the longest the line can be, then the line written into it and the rest let go.
  const RecordRow* const rows[] = {&row};
  std::string line(MostRecordLinesBytes(rows, columns), '\0');
  line.resize(static_cast<std::size_t>(WriteRecordLines(line.data(), rows, columns) - line.data()));
  return line;
}

std::size_t MostRecordLinesBytes(std::span<const RecordRow* const> rows,
                                 const RecordColumns& columns) {
  std::size_t most = 0;
  for (const RecordRow* row : rows) most += MostRecordLineBytes(*row, columns);
  return most;
}

char* WriteRecordLines(char* out, std::span<const RecordRow* const> rows,
                       const RecordColumns& columns) {
  const CellForm form = FormOf(columns);
  // The columns weighed once for all the rows.
  if (EveryColumnInOrder(columns) && form.separator == ',' && form.decimalMark == '.') {
    for (const RecordRow* row : rows) {
      out = WriteEveryColumn(out, *row, std::make_index_sequence<kColumnCount>());
      *out++ = '\r';
      *out++ = '\n';
    }
    return out;
  }
  for (const RecordRow* row : rows) {
    bool first = true;
    const auto separate = [&] {
      if (!first) *out++ = form.separator;
      first = false;
    };
    ForEachColumn(
        columns,
        [&](Column column) {
          separate();
          out = WriteRowCell(out, *row, column, form);
        },
        [&](std::size_t own) {
          separate();
          out = WriteText(out, OwnCell(*row, own), form.separator);
        });
    *out++ = '\r';
    *out++ = '\n';
  }
  return out;
}

std::string RaceText(std::int64_t race) {
  return std::to_string(race);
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
