#pragma once

#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "handicap/typed_horse.h"

namespace sq::testing {

// The method's worked example: final time 2024, posts 3 and 5, up in class, stretch gain 2,
// driver choice 3, one parked-out sign, 3 wins in 20 races, variant choice 2. Rated 605, with a
// raw speed of 609.
inline TypedHorse WorkedExample(std::string name = "1 Night Pacer") {
  TypedHorse horse;
  horse.name = std::move(name);
  horse.postThisRace = 3;
  horse.postLastRace = 5;
  horse.finalTime = "2024";
  horse.classMove = ClassMove::Up;
  horse.stretchGain = 2;
  horse.driverChoice = 3;
  horse.parkedOutSigns = 1;
  horse.racesThisYear = 20;
  horse.wins = 3;
  horse.variantChoice = 2;
  return horse;
}

// A horse whose every point is 0: posts 3 and 3, down in class, no races figure. Its rating and
// raw speed are its final time, 600 for 2000.
inline TypedHorse PlainTypedHorse(std::string name) {
  TypedHorse horse;
  horse.name = std::move(name);
  horse.postThisRace = 3;
  horse.postLastRace = 3;
  horse.finalTime = "2000";
  horse.classMove = ClassMove::Down;
  horse.driverChoice = 1;
  horse.racesThisYear = kNoRaceFigure;
  horse.variantChoice = 1;
  return horse;
}

// Every answer of a horse on one line, to compare two horses whole and show where they differ.
inline std::string Describe(const TypedHorse& horse) {
  const auto optional = [](std::optional<float> value) {
    std::ostringstream text;
    if (value) {
      text << *value;
    } else {
      text << "none";
    }
    return text.str();
  };
  constexpr const char* kMoves[] = {"up", "same", "down"};
  std::ostringstream out;
  out << "name [" << horse.name << "], post " << horse.postThisRace << " tier "
      << optional(horse.tierThisRace) << ", last post " << horse.postLastRace << " tier "
      << optional(horse.tierLastRace) << ", time [" << horse.finalTime.text() << "], class "
      << kMoves[static_cast<int>(horse.classMove)] << ", stretch " << horse.stretchGain
      << ", driver " << horse.driverChoice << ", parked " << horse.parkedOutSigns << ", races "
      << horse.racesThisYear << " wins " << optional(horse.wins) << ", variant "
      << horse.variantChoice;
  return out.str();
}

}  // namespace sq::testing
