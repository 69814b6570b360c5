#include "results/printed_report.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "console/line_printer.h"
#include "handicap/field.h"
#include "numbers/format.h"
#include "results/horse_row.h"

namespace sq {

namespace {

// A line of the printed report's fixed part: the column it starts at (after TabTo), its text.
struct PrintedLine {
  int tab;  // 0: from the start of the line, no TabTo
  std::string_view text;
};

constexpr std::string_view kStars = "*********************************************";
constexpr std::string_view kRaceNumberLabel = "Race Number: ";

constexpr PrintedLine kReportHeadings[] = {
    {0, "FINAL RATINGS--(LOWEST = BEST)"},
    {0, ""},
    {31, "RAW"},
    {30, "SPEED  RATING"},
    {30, "=====  ======"},
    {0, ""},
};

constexpr std::size_t kHeadingCount = std::size(kReportHeadings);

// The headings as TabTo and PutLine lay them out from the start of a line: the blanks to each
// tab, then the text.
const std::array<std::string, kHeadingCount>& LaidHeadings() {
  static const std::array<std::string, kHeadingCount> laid = [] {
    std::array<std::string, kHeadingCount> lines;
    for (std::size_t i = 0; i < kHeadingCount; ++i) {
      const PrintedLine& line = kReportHeadings[i];
      lines[i].assign(static_cast<std::size_t>(std::max(line.tab - 1, 0)), ' ');
      lines[i] += line.text;
    }
    return lines;
  }();
  return laid;
}

// The report's lines: the race number, the headings, a row a horse listed.
void WriteReportLines(LinePrinter& printer, const RaceField& field, std::string_view raceNumber) {
  printer.PutLine(kStars);
  printer.PutLine("");
  printer.PutText(kRaceNumberLabel);
  printer.PutLine(raceNumber);
  printer.PutLine("");
  for (std::size_t i = 0; i < kHeadingCount; ++i) {
    // Each a whole line as laid out already; by the line rules when the race number has left
    // the printer elsewhere than at the start of a line.
    if (printer.PutWholeLine(LaidHeadings()[i])) continue;
    const PrintedLine& line = kReportHeadings[i];
    if (line.tab > 0) printer.TabTo(line.tab);
    printer.PutLine(line.text);
  }
  for (int n = 1, last = ListedHorses(field); n <= last; ++n)
    WritePrintedRow(printer, field.Slot(n));
  printer.PutLine("");
  printer.PutLine(kStars);
}

// The job name of a race's report: the race number as typed, without the blanks around it.
std::string ReportTitle(std::string_view raceNumber) {
  const std::size_t first = raceNumber.find_first_not_of(' ');
  const std::size_t last = raceNumber.find_last_not_of(' ');
  std::string title = "STRIDEQUILLARY race ";
  if (first != std::string_view::npos) title += raceNumber.substr(first, last - first + 1);
  return title;
}

}  // namespace

void WritePrintedRow(LinePrinter& printer, const FieldSlot& horse) {
  // The row laid out in place: blanks, the name from the start, each figure written at its tab
  // (room past the last column for the longest figure).
  const auto rawSpeedAt = static_cast<std::size_t>(kPrintedTabs.rawSpeed - 1);
  const auto ratingAt = static_cast<std::size_t>(kPrintedTabs.rating - 1);
  constexpr auto kWidth = static_cast<std::size_t>(LinePrinter::kWidth);
  // The longest rating ends before the last column.
  static_assert(kPrintedTabs.rating - 1 + kFormattedNumberMost < kWidth);
  char line[kWidth + kFormattedNumberMost];
  // Each text ends before the next tab: no tab takes a line end and no text moves to the next
  // line. The line goes whole when it is one as it stands (from the start of a line, the name's
  // codes all printable).
  if (horse.name.size() <= rawSpeedAt) {
    std::fill_n(line, kWidth, ' ');
    std::copy(horse.name.begin(), horse.name.end(), line);
    const char* const rawSpeedEnd = WriteFormattedNumber(line + rawSpeedAt, horse.rawSpeed);
    if (rawSpeedEnd <= line + ratingAt) {
      const char* const ratingEnd = WriteFormattedNumber(line + ratingAt, horse.rating);
      const std::string_view laid(line, static_cast<std::size_t>(ratingEnd - line));
      if (printer.PutWholeLine(laid)) return;
    }
  }
  WriteHorseRow(printer, horse, kPrintedTabs);
}

void PrintReportJob(LinePrinter& printer, const RaceField& field, float raceNumber) {
  PrintReportJob(printer, field, FormatNumber(raceNumber));
}

void PrintReportJob(LinePrinter& printer, const RaceField& field, std::string_view raceNumber) {
  printer.BeginReport(ReportTitle(raceNumber));
  printer.Gather();
  WriteReportLines(printer, field, raceNumber);
  printer.SendGathered();
  printer.Close();
}

}  // namespace sq
