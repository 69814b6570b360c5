#include "handicap/entry.h"

#include <optional>
#include <string>

#include "console/colours.h"
#include "console/console.h"
#include "console/counted_pause.h"
#include "console/layout.h"
#include "console/line_input.h"
#include "handicap/field.h"
#include "handicap/rating.h"
#include "handicap/screen_header.h"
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

// Where a number question is asked, its bounds, and how its refusal is wiped.
struct NumberQuestion {
  int row;
  int column;
  std::string_view prompt;
  AnswerRange range;
  int blankColumn;
  int blanks;
  bool beepFirst;  // the beep sounds before the blanks are written, not after
};

constexpr NumberQuestion kPostThisRace{7, 1, "Post Pos. this race >", kPostRange, 23, 5, true};
constexpr NumberQuestion kPostLastRace{10, 1, "Post Pos. last race >", kPostRange, 23, 5, true};
constexpr NumberQuestion kStretchGain{17, 1,    "Stretch gain last race >", kStretchGainRange, 26,
                                      6,  false};
constexpr NumberQuestion kDriverChoice{10, 11, "Your choice >", kDriverChoiceRange, 26, 5, false};
constexpr NumberQuestion kParkedOutSigns{12, 1,    "# Parked out signs >", kParkedOutRange, 21,
                                         5,  false};
constexpr NumberQuestion kVariantChoice{20, 10, "Your choice >", kVariantChoiceRange, 25, 5, false};

// Asks until the answer lies within the bounds; each refusal beeps and blanks its place.
float AskWithin(Console& console, const NumberQuestion& question) {
  for (;;) {
    console.MoveCursor(question.row, question.column);
    const float answer = AskNumber(console, question.prompt);
    if (question.range.Accepts(answer)) return answer;
    if (question.beepFirst) console.Beep();
    Blank(console, question.row, question.blankColumn, question.blanks);
    if (!question.beepFirst) console.Beep();
  }
}

// A post position as typed, with the tier question for posts 9 and 10 asked on the row below.
void AskPost(Console& console, const NumberQuestion& post, float& typed,
             std::optional<float>& tier) {
  typed = AskWithin(console, post);
  if (!AsksTier(typed)) return;
  const NumberQuestion tierQuestion{post.row + 1, 1, "<1>st or <2>nd tier >", kTierRange, 23, 6,
                                    false};
  tier = AskWithin(console, tierQuestion);
}

// The final time as typed, once it reads as a time.
TypedFinalTime AskFinalTime(Console& console) {
  for (;;) {
    console.MoveCursor(13, 1);
    TypedFinalTime time = AskText(console, "This entries final time >");
    if (time.fifths()) return time;
    console.Beep();
    Blank(console, 13, 27, 7);
  }
}

ClassMove AskClass(Console& console) {
  for (;;) {
    console.MoveCursor(15, 1);
    const std::optional<ClassMove> move = ClassOf(AskText(console, "Class> <U>p <D>own <S>ame >"));
    if (move) return *move;
    Blank(console, 15, 29, 6);
    console.Beep();
  }
}

// Races this year of at least 10, or 999 for no figure; then the wins, which may not exceed
// the races. Too few races shows a message for a pause; too many wins asks both again.
void AskRacesAndWins(Console& console, TypedHorse& horse) {
  for (;;) {
    console.MoveCursor(14, 1);
    const float races = AskNumber(console, "# of races this year (horse) >");
    if (!AcceptsRaces(races)) {
      console.MoveCursor(16, 2);
      console.Beep();
      console.PutLine(kRacesMessage);
      CountedPause(console, kRacesPauseSteps);
      Blank(console, 16, 2, 38);
      Blank(console, 14, 31, 5);
      continue;
    }
    horse.racesThisYear = races;
    if (!AsksWins(races)) return;
    console.MoveCursor(15, 1);
    const float wins = AskNumber(console, "# of wins >");
    if (!AcceptsWins(races, wins)) {
      Blank(console, 14, 31, 5);
      Blank(console, 15, 13, 5);
      console.Beep();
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
bool EnterHorse(Console& console, RaceField& field, int slot, const HorseStored& stored) {
  StartPage(console);
  DrawTexts(console, kExitHint);
  console.MoveCursor(5, 1);
  FieldSlot& entry = field.Slot(slot);
  entry.name = AskText(console, "No.& Name >", false);
  if (IsExitMarker(entry.name)) return false;

  TypedHorse horse;
  AskPost(console, kPostThisRace, horse.postThisRace, horse.tierThisRace);
  AskPost(console, kPostLastRace, horse.postLastRace, horse.tierLastRace);
  horse.finalTime = AskFinalTime(console);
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

void RunRaceEntryWith(Console& console, RaceField& field, const HorseStored& stored) {
  // The slot of the horse being entered; each race starts again at slot 1.
  for (int entryCursor = 1; entryCursor <= RaceField::kSlots; ++entryCursor) {
    if (!EnterHorse(console, field, entryCursor, stored)) return;
  }
}

}  // namespace sq
