#include "handicap/typed_horse.h"

#include <array>
#include <cstdint>
#include <utility>

namespace sq {

std::optional<ClassMove> ClassOf(std::string_view answer) {
  // The letter looked up whichever of the three it is, each about as likely as another.
  static constexpr auto kMoves = [] {
    std::array<std::int8_t, 256> moves{};
    moves.fill(-1);
    for (const auto& [letter, move] :
         {std::pair{'U', ClassMove::Up}, std::pair{'S', ClassMove::Same},
          std::pair{'D', ClassMove::Down}}) {
      moves[static_cast<unsigned char>(letter)] = static_cast<std::int8_t>(move);
      moves[static_cast<unsigned char>(letter - 'A' + 'a')] = static_cast<std::int8_t>(move);
    }
    return moves;
  }();
  if (answer.size() != 1) return std::nullopt;
  const std::int8_t move = kMoves[static_cast<unsigned char>(answer[0])];
  if (move < 0) return std::nullopt;
  return static_cast<ClassMove>(move);
}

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
