#include "results/results.h"

#include <string>
#include <string_view>

#include "console/colours.h"
#include "console/console.h"
#include "console/layout.h"
#include "console/line_input.h"
#include "console/run_end.h"
#include "handicap/field.h"
#include "handicap/screen_header.h"
#include "numbers/format.h"

namespace sq {

namespace {

constexpr std::string_view kReturnKey = "\r";  // the one-character text of code 13
constexpr std::string_view kYesOrNo[] = {"Y", "y", "N", "n"};
constexpr std::string_view kAlignmentKeys[] = {kReturnKey, "A"};  // upper-case A only

// The advice about the outside posts; the empty rows are lines of their own.
constexpr PlacedText kAdvisoryPage[] = {
    {1, 1, "    The outside post positions are"},
    {2, 1, ""},
    {3, 1, "extremely hard to win from. Use"},
    {4, 1, ""},
    {5, 1, "discretion when playing a horse from"},
    {6, 1, ""},
    {7, 1, "position 7 or 8."},
    {8, 1, ""},
    {9, 1, ""},
    {10, 1, "    A good rule is that unless the"},
    {11, 1, ""},
    {12, 1, "rating for an outside post horse is"},
    {13, 1, ""},
    {14, 1, "AT LEAST 8 *LOWER* than the rest of"},
    {15, 1, ""},
    {16, 1, "the field, don't even consider it for"},
    {17, 1, ""},
    {18, 1, "a win bet."},
    {22, 7, "<PRESS ANY KEY FOR RATINGS>", false},
};

constexpr PlacedText kRatingsHeadings[] = {
    {5, 6, "FINAL RATINGS  <<LOWEST=BEST>>", false},
    {6, 6, "______________________________", false},
    {8, 1, "    No.-Name          Raw Speed  Rating", false},
    {9, 1, "__________________    _________  ______", false},
};

// The row of the first horse of the list; each horse after it starts on the row below where
// the line of the one before it ended.
constexpr int kFirstHorseRow = 11;

// The columns a horse's row tabs to for its raw speed and its rating.
struct FigureTabs {
  int rawSpeed;
  int rating;
};

constexpr FigureTabs kScreenTabs{25, 35};
constexpr FigureTabs kPrintedTabs{30, 38};

constexpr PlacedText kHardcopyQuestion = {25, 14, "HARDCOPY (Y/N)", false};
constexpr PlacedText kAnotherRaceQuestion = {25, 12, "ANOTHER RACE (Y/N)", false};

constexpr PlacedText kAlignmentScreen[] = {
    {12, 7, "Align paper and press Return"},
    {14, 12, "Press <A> to abort"},
};

constexpr int kRaceNumberRow = 12;
constexpr int kRaceNumberColumn = 14;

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

// A printer failure is told on row 24 of the race-number screen, centred, over the whole row.
constexpr int kFailureRow = 24;
constexpr std::string_view kFailurePrompt = " - press a key";

bool IsYes(std::string_view key) {
  return key == "Y" || key == "y";
}

// The number of slots listed, from slot 1: up to the exit marker, or all ten.
int ListedHorses(const RaceField& field) {
  int count = 0;
  while (count < RaceField::kSlots && !IsExitMarker(field.Slot(count + 1).name)) ++count;
  return count;
}

// One horse's row, on the screen and on the printer alike: the name, then each figure in the
// number format at its tab, the line ended after the rating.
template <typename Channel>
void WriteHorseRow(Channel& out, const FieldSlot& horse, FigureTabs tabs) {
  out.PutText(horse.name);
  out.TabTo(tabs.rawSpeed);
  out.PutText(FormatNumber(horse.rawSpeed));
  out.TabTo(tabs.rating);
  out.PutLine(FormatNumber(horse.rating));
}

// Drawn in the colours the entry form left; returns after any key.
void ShowAdvisoryPage(Console& console) {
  console.ClearScreen();
  DrawTexts(console, kAdvisoryPage);
  console.WaitKey();
}

void ShowRatingsTable(Console& console, const RaceField& field) {
  console.SetColor(kRed, kWhiteText);
  ScreenHeader(console);
  DrawTexts(console, kRatingsHeadings);
  // A horse whose name or rating does not fit its row wraps onto the next, and the horse after
  // it follows below instead of over it; past row 24 the list scrolls, below row 25's question.
  console.MoveCursor(kFirstHorseRow, 1);
  for (int n = 1, last = ListedHorses(field); n <= last; ++n) {
    WriteHorseRow(console, field.Slot(n), kScreenTabs);
  }
}

// True when a hard copy is wanted. The question is drawn again before every poll.
bool AskHardcopy(Console& console) {
  return IsYes(console.AwaitKey(kYesOrNo, [&] { DrawTexts(console, {&kHardcopyQuestion, 1}); }));
}

// Waits for Return or an upper-case "A"; true for Return.
bool AwaitPaperAligned(Console& console) {
  return console.AwaitKey(kAlignmentKeys) == kReturnKey;
}

void SendReport(Printer& printer, const RaceField& field, std::string_view raceNumber) {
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
  std::string number(raceNumber);
  number.erase(0, number.find_first_not_of(' '));
  number.erase(number.find_last_not_of(' ') + 1);
  return "STRIDEQUILLARY race " + number;
}

// The printer's message and the prompt, centred on their row in the colours still in force, a
// beep, and a key that is dropped.
void ShowPrinterFailure(Console& console, std::string_view message) {
  const auto width = static_cast<std::size_t>(console.Model().Width());
  std::string text = std::string(message) + std::string(kFailurePrompt);
  if (text.size() > width) text.resize(width);
  std::string row = std::string((width - text.size()) / 2, ' ') + text;
  row.resize(width, ' ');
  console.MoveCursor(kFailureRow, 1);
  console.PutText(row);  // ends in the last column: nothing scrolls
  console.Beep();
  console.WaitKey();
}

enum class Printing { Aborted, Printed, Failed };

// The paper alignment, then the race number and the report; an "A" at the alignment prints
// nothing. Each report opens the printer at its first character and closes it at its end, so a
// printer file moved away meanwhile is made again. A printer that fails keeps what it was sent
// and is closed; its message is shown.
Printing PrintReport(Console& console, const RaceField& field) {
  console.ClearScreen();
  DrawTexts(console, kAlignmentScreen);
  if (!AwaitPaperAligned(console)) return Printing::Aborted;
  console.ClearScreen();
  console.MoveCursor(kRaceNumberRow, kRaceNumberColumn);
  const float raceNumber = AskNumber(console, "Race number");
  Printer& printer = console.PrinterChannel();
  try {
    PrintRaceReport(printer, field, raceNumber);
  } catch (const Failure& failure) {
    printer.Close();
    ShowPrinterFailure(console, failure.message);
    return Printing::Failed;
  }
  return Printing::Printed;
}

// Drawn once over whatever screen is shown.
AfterResults AskAnotherRace(Console& console) {
  DrawTexts(console, {&kAnotherRaceQuestion, 1});
  return IsYes(console.AwaitKey(kYesOrNo)) ? AfterResults::AnotherRace : AfterResults::EndOfRun;
}

}  // namespace

void PrintRaceReport(Printer& printer, const RaceField& field, float raceNumber) {
  PrintRaceReport(printer, field, FormatNumber(raceNumber));
}

void PrintRaceReport(Printer& printer, const RaceField& field, std::string_view raceNumber) {
  printer.BeginReport(ReportTitle(raceNumber));
  SendReport(printer, field, raceNumber);
  printer.Close();
}

AfterResults ShowResults(Console& console, const RaceField& field) {
  ShowAdvisoryPage(console);
  ShowRatingsTable(console, field);
  // After a printer failure the ratings come back as they were, and the question with them.
  while (AskHardcopy(console) && PrintReport(console, field) == Printing::Failed) {
    ShowRatingsTable(console, field);
  }
  return AskAnotherRace(console);
}

}  // namespace sq
