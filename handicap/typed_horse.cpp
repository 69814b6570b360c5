#include "handicap/typed_horse.h"

namespace sq {

char ClassLetter(ClassMove move) {
  switch (move) {
    case ClassMove::Up:
      return 'U';
    case ClassMove::Same:
      return 'S';
    case ClassMove::Down:
      break;
  }
  return 'D';
}

HorseAnswers AnswersOf(const TypedHorse& horse) {
  HorseAnswers answers;
  answers.postThisRace = EffectivePost(horse.postThisRace, horse.tierThisRace);
  answers.postLastRace = EffectivePost(horse.postLastRace, horse.tierLastRace);
  // The rules have accepted the time: a refused one has no fifths to count.
  answers.finalTime = horse.finalTime.fifths().value();
  answers.classMove = horse.classMove;
  answers.stretchGain = horse.stretchGain;
  answers.driverChoice = horse.driverChoice;
  answers.parkedOutSigns = horse.parkedOutSigns;
  answers.racesThisYear = horse.racesThisYear;
  if (AsksWins(horse.racesThisYear)) answers.wins = horse.wins.value_or(0);
  answers.variantChoice = horse.variantChoice;
  return answers;
}

}  // namespace sq
