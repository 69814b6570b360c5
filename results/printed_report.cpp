#include "results/printed_report.h"

#include <iterator>
#include <string>
#include <string_view>

#include "console/line_layout.h"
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

// The report's lines: the race number, the headings, a row a horse listed; put to the printer
// (LinePrinter) or laid out as text (TextLayout) alike.
template <typename Channel>
void WriteReportLines(Channel& printer, const RaceField& field, std::string_view raceNumber) {
  printer.PutLine(kStars);
  printer.PutLine("");
  printer.PutText(kRaceNumberLabel);
  printer.PutLine(raceNumber);
  printer.PutLine("");
  for (const PrintedLine& line : kReportHeadings) {
    if (line.tab > 0) printer.TabTo(line.tab);
    printer.PutLine(line.text);
  }
  for (int n = 1, last = ListedHorses(field); n <= last; ++n) {
    WriteHorseRow(printer, field.Slot(n), kPrintedTabs);
  }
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

void PrintReportJob(LinePrinter& printer, const RaceField& field, float raceNumber) {
  PrintReportJob(printer, field, FormatNumber(raceNumber));
}

std::size_t MostReportTextBytes(const RaceField& field, std::string_view raceNumber) {
  // The codes every call puts at their most, and what each call may add to its codes.
  constexpr std::size_t kFixedCalls = 11 + std::size(kReportHeadings) * 2;
  constexpr std::size_t kCallsAHorse = 5;
  std::size_t codes = 2 * kStars.size() + kRaceNumberLabel.size() + raceNumber.size();
  for (const PrintedLine& line : kReportHeadings) codes += line.text.size();
  const int horses = ListedHorses(field);
  for (int n = 1; n <= horses; ++n) codes += field.Slot(n).name.size() + 2 * kFormattedNumberMost;
  const std::size_t calls = kFixedCalls + kCallsAHorse * static_cast<std::size_t>(horses);
  return TextLayout::MostBytes(codes) + (calls - 1) * TextLayout::MostBytes(0);
}

char* WriteReportText(char* out, const RaceField& field, std::string_view raceNumber) {
  TextLayout text(out);
  WriteReportLines(text, field, raceNumber);
  return text.End();
}

void PrintReportJob(LinePrinter& printer, const RaceField& field, std::string_view raceNumber) {
  printer.BeginReport(ReportTitle(raceNumber));
  printer.Gather();
  WriteReportLines(printer, field, raceNumber);
  printer.SendGathered();
  printer.Close();
}

}  // namespace sq
