#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "handicap/field.h"
#include "results/ratings_screen.h"
#include "tests/support/key_script.h"
#include "tests/support/scripted_console.h"

namespace sq::testing {

struct Horse {
  std::string name;
  float rating;
  float rawSpeed;
};

// The horses in slots 1 on, and the exit marker after the last unless all ten slots are full.
inline RaceField FieldOf(const std::vector<Horse>& horses) {
  RaceField field;
  int n = 0;
  for (const Horse& horse : horses) {
    ++n;
    field.Slot(n) = {horse.name, horse.rating, horse.rawSpeed};
  }
  if (n < RaceField::kSlots) field.Slot(n + 1).name = "XXX";
  return field;
}

// The full horse of the rating example, and two more behind it.
inline const std::vector<Horse> kThreeHorses = {
    {"3-COPPER KETTLE", 605, 609}, {"1-ROAN MEADOW", 608, 604}, {"6-LATE DELIVERY", 615, 620}};

// Keys that lead through the advisory page and answer the hard copy question.
inline constexpr const char* kNoHardcopy = "\rN";
inline constexpr const char* kHardcopy = "\rY";

// Yes to a hard copy, Return at the alignment, the race number.
inline std::string HardcopyKeys(const std::string& raceNumber) {
  return "Y\r" + Answers({raceNumber});
}

// Through the advisory page, then a hard copy of the race.
inline std::string PrintingKeys(const std::string& raceNumber) {
  return "\r" + HardcopyKeys(raceNumber);
}

// The results of one race on scripted keys, on the narrow screen in the colours the entry form
// leaves (blue, palette 1), printing on paper in memory.
struct ResultsRun {
  explicit ResultsRun(const std::string& keys) : sc(keys) {}

  void Run(const RaceField& field) {
    status = sc.Run([&](Console& c) {
      c.SetColor(1, 1);
      after = ShowResults(c, field);
    });
  }

  // The results returned and asked for another race.
  bool AnotherRace() const { return after == AfterResults::AnotherRace; }

  // The screen at every key read, without the report of a run whose keys ran out.
  std::vector<std::string> Checkpoints() const {
    std::vector<std::string> shots = sc.display.checkpoints;
    if (RanOut()) shots.pop_back();
    return shots;
  }
  bool RanOut() const {
    return sc.display.finalScreen.find("Input past end of file") != std::string::npos;
  }
  // What the printer was sent, every report one after another.
  std::string Paper() const { return sc.paper.Paper(); }

  ScriptedConsole sc;
  std::optional<AfterResults> after;  // nothing when the run ended within the results
  int status = -1;
};

// A row as the screen shows it: the pieces at their columns, blanks between, none after.
inline std::string Placed(const std::vector<std::pair<int, std::string>>& pieces) {
  std::string row;
  for (const auto& [column, text] : pieces) {
    if (row.size() < static_cast<std::size_t>(column - 1)) row.resize(column - 1, ' ');
    row.replace(column - 1, text.size(), text);
  }
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

}  // namespace sq::testing
