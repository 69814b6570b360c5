#include "results/questions.h"

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/layout.h"
#include "console/line_input.h"
#include "handicap/field.h"
#include "results/printed_report.h"
#include "run/run_end.h"

namespace sq {

namespace {

constexpr std::string_view kReturnKey = "\r";  // the one-character text of code 13
constexpr std::string_view kYesOrNo[] = {"Y", "y", "N", "n"};
constexpr std::string_view kAlignmentKeys[] = {kReturnKey, "A"};  // upper-case A only

constexpr PlacedText kHardcopyQuestion = {25, 14, "HARDCOPY (Y/N)", false};
constexpr PlacedText kAnotherRaceQuestion = {25, 12, "ANOTHER RACE (Y/N)", false};

constexpr PlacedText kAlignmentScreen[] = {
    {12, 7, "Align paper and press Return"},
    {14, 12, "Press <A> to abort"},
};

constexpr int kRaceNumberRow = 12;
constexpr int kRaceNumberColumn = 14;

// A printer failure is told on row 24 of the race-number screen, centred, over the whole row.
constexpr int kFailureRow = 24;
constexpr std::string_view kFailurePrompt = " - press a key";

bool IsYes(std::string_view key) {
  return key == "Y" || key == "y";
}

// Waits for Return or an upper-case "A"; true for Return.
bool AwaitPaperAligned(Console& console) {
  return console.AwaitKey(kAlignmentKeys) == kReturnKey;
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

}  // namespace

bool AskHardcopy(Console& console) {
  return IsYes(console.AwaitKey(kYesOrNo, [&] { DrawTexts(console, {&kHardcopyQuestion, 1}); }));
}

Printing PrintHardcopy(Console& console, const RaceField& field) {
  console.ClearScreen();
  DrawTexts(console, kAlignmentScreen);
  if (!AwaitPaperAligned(console)) return Printing::Aborted;
  console.ClearScreen();
  console.MoveCursor(kRaceNumberRow, kRaceNumberColumn);
  const float raceNumber = AskNumber(console, "Race number");
  LinePrinter& printer = console.PrinterChannel();
  try {
    PrintReportJob(printer, field, raceNumber);
  } catch (const Failure& failure) {
    printer.Close();
    ShowPrinterFailure(console, failure.message);
    return Printing::Failed;
  }
  return Printing::Printed;
}

AfterResults AskAnotherRace(Console& console) {
  DrawTexts(console, {&kAnotherRaceQuestion, 1});
  return IsYes(console.AwaitKey(kYesOrNo)) ? AfterResults::AnotherRace : AfterResults::EndOfRun;
}

}  // namespace sq
