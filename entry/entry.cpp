#include "entry/entry.h"

#include <optional>
#include <string>
#include <string_view>

#include "console/colours.h"
#include "console/console.h"
#include "console/counted_pause.h"
#include "console/layout.h"
#include "console/line_input.h"
#include "entry/screen_header.h"
#include "handicap/field.h"
#include "handicap/rating.h"
#include "handicap/typed_horse.h"

namespace sq {

namespace {

constexpr int kRacesPauseSteps = 4000;

constexpr PlacedText kExitHint[] = {{25, 11, "<TYPE 'XXX' TO EXIT>", false}};
constexpr PlacedText kDriverChoices[] = {
    {6, 1, "Driver Win Percentage:"},
    {8, 1, "<1> 0-5%  <2> 5% +  <3> 10% +  <4> 20% +"},
};
constexpr PlacedText kVariantChoices[] = {
    {17, 1, "Track Variant:"},
    {18, 1, "<1> V=0 <2> V=1 <3> V=2 <4> V=3 <5> V=4"},
};

constexpr const char* kRacesMessage = "(Min. 10 - use last years or type 999)";

// A refused answer is wiped by writing blanks over its place.
void Blank(Console& console, int row, int column, int count) {
  console.MoveCursor(row, column);
  console.PutLine(std::string(static_cast<std::size_t>(count), ' '));
}

// Every refusal ends so: its reason on row 24 until the next key, and, at a terminal, the keys
// typed ahead of it dropped, since they were meant for the questions after this one.
void Refused(Console& console, std::string_view reason) {
  console.ShowReason(reason);
  console.DropTypedAhead();
}

float Ask(Console& console, std::string_view prompt) {
  return AskNumber(console, prompt, true, TypedAhead::DroppedOnRefusal);
}

std::string AskWords(Console& console, std::string_view prompt, bool questionMark = true) {
  return AskText(console, prompt, questionMark, TypedAhead::DroppedOnRefusal);
}

// Where a number question is asked, its bounds, and how its refusal is wiped and told.
struct NumberQuestion {
  int row;
  int column;
  std::string_view prompt;
  AnswerRange range;
  int blankColumn;
  int blanks;
  bool beepFirst;  // the beep sounds before the blanks are written, not after
  std::string_view reason;
};

// Why an answer is refused, in the 40 columns of row 24.
constexpr std::string_view kPostReason = "Post: a number from 1 to 10";
constexpr std::string_view kTierReason = "Tier: a number from 1 to 2";
constexpr std::string_view kStretchReason = "Stretch gain: a number from 0 to 20";
constexpr std::string_view kDriverReason = "Driver: a number from 1 to 4";
constexpr std::string_view kParkedOutReason = "Parked-out signs: a number from 0 to 6";
constexpr std::string_view kVariantReason = "Track variant: a number from 1 to 5";
constexpr std::string_view kClassReason = "Class: U, S or D";
constexpr std::string_view kRacesReason = "Races: at least 10, or 999 for none";
constexpr std::string_view kWinsReason = "Wins: no more than the races";

constexpr NumberQuestion kPostThisRace{
    7, 1, "Post Pos. this race >", kPostRange, 23, 5, true, kPostReason,
};
constexpr NumberQuestion kPostLastRace{
    10, 1, "Post Pos. last race >", kPostRange, 23, 5, true, kPostReason,
};
constexpr NumberQuestion kStretchGain{
    17, 1, "Stretch gain last race >", kStretchGainRange, 26, 6, false, kStretchReason,
};
constexpr NumberQuestion kDriverChoice{
    10, 11, "Your choice >", kDriverChoiceRange, 26, 5, false, kDriverReason,
};
constexpr NumberQuestion kParkedOutSigns{
    12, 1, "# Parked out signs >", kParkedOutRange, 21, 5, false, kParkedOutReason,
};
constexpr NumberQuestion kVariantChoice{
    20, 10, "Your choice >", kVariantChoiceRange, 25, 5, false, kVariantReason,
};

// Asks until the answer lies within the bounds; each refusal beeps and blanks its place.
float AskWithin(Console& console, const NumberQuestion& question) {
  for (;;) {
    console.MoveCursor(question.row, question.column);
    const float answer = Ask(console, question.prompt);
    if (question.range.Accepts(answer)) return answer;
    if (question.beepFirst) console.Beep();
    Blank(console, question.row, question.blankColumn, question.blanks);
    if (!question.beepFirst) console.Beep();
    Refused(console, question.reason);
  }
}

// A post position as typed, with the tier question for posts 9 and 10 asked on the row below.
void AskPost(Console& console, const NumberQuestion& post, float& typed,
             std::optional<float>& tier) {
  typed = AskWithin(console, post);
  if (!AsksTier(typed)) return;
  const NumberQuestion tierQuestion{
      post.row + 1, 1, "<1>st or <2>nd tier >", kTierRange, 23, 6, false, kTierReason};
  tier = AskWithin(console, tierQuestion);
}

// Why a final time was refused: a time the form would take with a faster bound names the
// option that sets it; any other, what a time is.
std::string FinalTimeReason(const TypedFinalTime& time, const EntryRules& rules) {
  const std::string fastest = std::to_string(rules.fastestTime);
  if (ParseFinalTime(time, kFastestTimeAllowed)) {
    return "Faster than " + fastest + " needs --fastest-time";
  }
  return "Final time: four digits, " + fastest + " to " + std::to_string(kSlowestTime);
}

// The final time as typed, once it reads as a time within the rules' bounds.
TypedFinalTime AskFinalTime(Console& console, const EntryRules& rules) {
  for (;;) {
    console.MoveCursor(13, 1);
    TypedFinalTime time(AskWords(console, "This entries final time >"), rules.fastestTime);
    if (time.fifths()) return time;
    console.Beep();
    Blank(console, 13, 27, 7);
    Refused(console, FinalTimeReason(time, rules));
  }
}

ClassMove AskClass(Console& console) {
  for (;;) {
    console.MoveCursor(15, 1);
    const std::optional<ClassMove> move = ClassOf(AskWords(console, "Class> <U>p <D>own <S>ame >"));
    if (move) return *move;
    Blank(console, 15, 29, 6);
    console.Beep();
    Refused(console, kClassReason);
  }
}

// Races this year of at least 10, or 999 for no figure; then the wins, which may not exceed
// the races. Too few races shows a message for a pause; too many wins asks both again.
void AskRacesAndWins(Console& console, TypedHorse& horse) {
  for (;;) {
    console.MoveCursor(14, 1);
    const float races = Ask(console, "# of races this year (horse) >");
    if (!AcceptsRaces(races)) {
      console.MoveCursor(16, 2);
      console.Beep();
      console.PutLine(kRacesMessage);
      console.ShowReason(kRacesReason);
      CountedPause(console, kRacesPauseSteps);
      Blank(console, 16, 2, 38);
      Blank(console, 14, 31, 5);
      // What was typed during the pause, too, was meant for the questions after this one.
      console.DropTypedAhead();
      continue;
    }
    horse.racesThisYear = races;
    if (!AsksWins(races)) return;
    console.MoveCursor(15, 1);
    const float wins = Ask(console, "# of wins >");
    if (!AcceptsWins(races, wins)) {
      Blank(console, 14, 31, 5);
      Blank(console, 15, 13, 5);
      console.Beep();
      Refused(console, kWinsReason);
      continue;
    }
    horse.wins = wins;
    return;
  }
}

void StartPage(Console& console) {
  console.SetColor(kBlue, kWhiteText);
  ScreenHeader(console);
}

// One horse into slot `slot`: its name, both pages of questions, then its figures filed and
// handed to `stored`. False when the exit marker was typed as the name.
bool EnterHorse(Console& console, RaceField& field, int slot, const HorseStored& stored,
                const EntryRules& rules) {
  StartPage(console);
  DrawTexts(console, kExitHint);
  console.MoveCursor(5, 1);
  FieldSlot& entry = field.Slot(slot);
  entry.name = AskWords(console, "No.& Name >", false);
  if (IsExitMarker(entry.name)) return false;

  TypedHorse horse;
  AskPost(console, kPostThisRace, horse.postThisRace, horse.tierThisRace);
  AskPost(console, kPostLastRace, horse.postLastRace, horse.tierLastRace);
  horse.finalTime = AskFinalTime(console, rules);
  horse.classMove = AskClass(console);
  horse.stretchGain = AskWithin(console, kStretchGain);

  StartPage(console);
  console.MoveCursor(4, 1);
  console.PutText("(");
  console.PutText(entry.name);
  console.PutLine(")");
  DrawTexts(console, kDriverChoices);
  horse.driverChoice = AskWithin(console, kDriverChoice);
  horse.parkedOutSigns = AskWithin(console, kParkedOutSigns);
  AskRacesAndWins(console, horse);
  DrawTexts(console, kVariantChoices);
  horse.variantChoice = AskWithin(console, kVariantChoice);

  horse.name = entry.name;
  const RatingResult result = ComputeRating(AnswersOf(horse));
  field.StoreEntry(slot, result.rating, result.rawSpeed);
  if (stored) stored({horse, result, slot});
  return true;
}

}  // namespace

void RunRaceEntry(Console& console, RaceField& field) {
  RunRaceEntryWith(console, field, {});
}

void RunRaceEntryWith(Console& console, RaceField& field, const HorseStored& stored,
                      const EntryRules& rules) {
  // The slot of the horse being entered; each race starts again at slot 1.
  for (int entryCursor = 1; entryCursor <= RaceField::kSlots; ++entryCursor) {
    if (!EnterHorse(console, field, entryCursor, stored, rules)) return;
  }
}

}  // namespace sq
