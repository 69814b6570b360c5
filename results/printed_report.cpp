#include "results/printed_report.h"

#include <algorithm>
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

// The report's lines: the race number, the headings, a row a horse listed.
void WriteReportLines(LinePrinter& printer, const RaceField& field, std::string_view raceNumber) {
  printer.PutLine(kStars);
  printer.PutLine("");
  printer.PutText(kRaceNumberLabel);
  printer.PutLine(raceNumber);
  printer.PutLine("");
  for (const PrintedLine& line : kReportHeadings) {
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
  char rawSpeedText[kFormattedNumberMost];
  char ratingText[kFormattedNumberMost];
  const std::string_view rawSpeed(
      rawSpeedText, WriteFormattedNumber(rawSpeedText, horse.rawSpeed) - rawSpeedText);
  const std::string_view rating(ratingText,
                                WriteFormattedNumber(ratingText, horse.rating) - ratingText);
  const std::size_t nameEnd = horse.name.size() + 1;  // the column after the name
  const auto rawSpeedTab = static_cast<std::size_t>(kPrintedTabs.rawSpeed);
  const auto ratingTab = static_cast<std::size_t>(kPrintedTabs.rating);
  // Each text ends before the next tab, and the rating before the last column: no tab takes a
  // line end and no text moves to the next line. The line goes whole when it is one as it stands
  // (from the start of a line, the name's codes all printable).
  const bool fits = nameEnd <= rawSpeedTab && rawSpeedTab + rawSpeed.size() <= ratingTab &&
                    ratingTab + rating.size() <= static_cast<std::size_t>(LinePrinter::kWidth);
  if (fits) {
    char line[LinePrinter::kWidth];
    char* end = std::copy(horse.name.begin(), horse.name.end(), line);
    end = std::fill_n(end, rawSpeedTab - nameEnd, ' ');
    end = std::copy(rawSpeed.begin(), rawSpeed.end(), end);
    end = std::fill_n(end, ratingTab - rawSpeedTab - rawSpeed.size(), ' ');
    end = std::copy(rating.begin(), rating.end(), end);
    if (printer.PutWholeLine(std::string_view(line, static_cast<std::size_t>(end - line)))) return;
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
