#include "results/printed_report.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "console/line_layout.h"
#include "console/line_printer.h"
#include "handicap/field.h"
#include "numbers/format.h"
#include "results/horse_row.h"
#include "text/byte_classes.h"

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

// The report's lines before the horses' rows: the race number and the headings.
template <typename Channel>
void WriteReportHead(Channel& printer, std::string_view raceNumber) {
  printer.PutLine(kStars);
  printer.PutLine("");
  printer.PutText(kRaceNumberLabel);
  printer.PutLine(raceNumber);
  printer.PutLine("");
  for (const PrintedLine& line : kReportHeadings) {
    if (line.tab > 0) printer.TabTo(line.tab);
    printer.PutLine(line.text);
  }
}

// The report's lines after the horses' rows.
template <typename Channel>
void WriteReportTail(Channel& printer) {
  printer.PutLine("");
  printer.PutLine(kStars);
}

// The report's lines: the race number, the headings, a row a horse listed; put to the printer
// (LinePrinter) or laid out as text (TextLayout) alike.
template <typename Channel>
void WriteReportLines(Channel& printer, const RaceField& field, std::string_view raceNumber) {
  WriteReportHead(printer, raceNumber);
  for (int n = 1, last = ListedHorses(field); n <= last; ++n) {
    WriteHorseRow(printer, field.Slot(n), kPrintedTabs);
  }
  WriteReportTail(printer);
}

// A horse's row as text, written at `out` from the start of a line, where the line rules change
// nothing in it, as in almost every row: a name of printable ASCII that ends before the raw
// speed's column, blanks to it, the raw speed, blanks to the rating's column, the rating and the
// line end. Nothing when they would change it (a longer name, a code beyond ASCII or a control
// code in it, a raw speed reaching past the rating's column): the row is then theirs to lay out.
char* WriteRowAsItStands(char* out, const FieldSlot& horse) {
  constexpr auto kRawSpeedAt = static_cast<std::size_t>(kPrintedTabs.rawSpeed - 1);
  constexpr auto kRatingAt = static_cast<std::size_t>(kPrintedTabs.rating - 1);
  const std::string_view name = horse.name;
  if (name.size() > kRawSpeedAt || !IsPrintableAscii(name)) return nullptr;
  // Blanks in pieces of known sizes: up to the raw speed's column, the name written over them;
  // after the raw speed, as many as the shortest leaves to the rating's column, the rating
  // written over those past it. A number's writer may touch a few bytes past its end.
  std::memset(out, ' ', kRawSpeedAt);
  std::memcpy(out, name.data(), name.size());
  char* const rawSpeedEnd = WriteFormattedNumber(out + kRawSpeedAt, horse.rawSpeed);
  char* const rating = out + kRatingAt;
  if (rawSpeedEnd > rating) return nullptr;
  constexpr std::size_t kShortestNumber = 3;  // " 0 "
  constexpr std::size_t kMostBlanks = kRatingAt - kRawSpeedAt - kShortestNumber;
  std::memset(rawSpeedEnd, ' ', kMostBlanks);
  // The rating's longest text ends far inside the line.
  static_assert(kRatingAt + kFormattedNumberMost < TextLayout::kWidth);
  char* const end = WriteFormattedNumber(rating, horse.rating);
  *end = '\n';
  return end + 1;
}

// The job name of a race's report: the race number as typed, without the blanks around it.
std::string ReportTitle(std::string_view raceNumber) {
  const std::size_t first = raceNumber.find_first_not_of(' ');
  const std::size_t last = raceNumber.find_last_not_of(' ');
  std::string title = "STRIDEQUILLARY race ";
  if (first != std::string_view::npos) title += raceNumber.substr(first, last - first + 1);
  return title;
}

// The head of the report as text: laid out by the line rules once, from the start of the first
// line to the race number, and from the line after the race number's to the first row; the race
// number itself, on the line its label starts, as it stands where the rules change nothing in it.
struct ReportHeadText {
  std::string beforeNumber;
  std::string afterNumber;
};

const ReportHeadText& HeadText() {
  static const ReportHeadText kHead = [] {
    const auto laidOut = [](auto put) {
      // Room for the head's calls, at most thirteen for a part, none putting more than the stars.
      std::string text(13 * TextLayout::MostBytes(kStars.size()), '\0');
      TextLayout layout(text.data());
      put(layout);
      text.resize(static_cast<std::size_t>(layout.End() - text.data()));
      return text;
    };
    ReportHeadText head;
    head.beforeNumber = laidOut([](TextLayout& layout) {
      layout.PutLine(kStars);
      layout.PutLine("");
      layout.PutText(kRaceNumberLabel);
    });
    head.afterNumber = laidOut([](TextLayout& layout) {
      layout.PutLine("");
      for (const PrintedLine& line : kReportHeadings) {
        if (line.tab > 0) layout.TabTo(line.tab);
        layout.PutLine(line.text);
      }
    });
    return head;
  }();
  return kHead;
}

// The head, written at `out`; its lines as WriteReportHead lays them out.
char* WriteHeadText(char* out, std::string_view raceNumber) {
  const ReportHeadText& head = HeadText();
  if (kRaceNumberLabel.size() + raceNumber.size() >= TextLayout::kWidth ||
      !IsPrintableAscii(raceNumber)) {
    TextLayout layout(out);
    WriteReportHead(layout, raceNumber);
    return layout.End();
  }
  out = std::copy(head.beforeNumber.begin(), head.beforeNumber.end(), out);
  out = std::copy(raceNumber.begin(), raceNumber.end(), out);
  *out++ = '\n';
  return std::copy(head.afterNumber.begin(), head.afterNumber.end(), out);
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
  out = WriteHeadText(out, raceNumber);
  // Each row starts a line, and so is laid out on its own as well as among the others.
  for (int n = 1, last = ListedHorses(field); n <= last; ++n) {
    const FieldSlot& horse = field.Slot(n);
    if (char* const end = WriteRowAsItStands(out, horse)) {
      out = end;
      continue;
    }
    TextLayout row(out);
    WriteHorseRow(row, horse, kPrintedTabs);
    out = row.End();
  }
  TextLayout tail(out);
  WriteReportTail(tail);
  return tail.End();
}

void PrintReportJob(LinePrinter& printer, const RaceField& field, std::string_view raceNumber) {
  printer.BeginReport(ReportTitle(raceNumber));
  printer.Gather();
  WriteReportLines(printer, field, raceNumber);
  printer.SendGathered();
  printer.Close();
}

}  // namespace sq
