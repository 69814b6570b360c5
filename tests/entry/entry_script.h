#pragma once

#include <string>
#include <vector>

#include "entry/entry.h"
#include "handicap/field.h"
#include "tests/support/key_script.h"
#include "tests/support/scripted_console.h"

namespace sq::testing {

// A whole horse whose every point is 0 except the class: its rating is the final time plus the
// class points, its raw speed the final time (2000 gives 600).
inline std::string PlainHorse(const std::string& name, const std::string& time = "2000",
                              const std::string& classMove = "D") {
  return Answers({name, "3", "3", time, classMove, "0", "1", "0", "999", "1"});
}

// The last screen of the list that shows the text; empty when none does.
inline std::string LastWith(const std::vector<std::string>& screens, const std::string& text) {
  for (auto it = screens.rbegin(); it != screens.rend(); ++it) {
    if (it->find(text) != std::string::npos) return *it;
  }
  return {};
}

// The last screen of the list whose row r reads exactly so; empty when none does.
inline std::string LastWhere(const std::vector<std::string>& screens, int r,
                             const std::string& text) {
  for (auto it = screens.rbegin(); it != screens.rend(); ++it) {
    if (Row(*it, r) == text) return *it;
  }
  return {};
}

// Runs the entry of one race on scripted keys. The run ends when the entry returns or the
// keys run out, whichever comes first.
struct RaceRun {
  explicit RaceRun(const std::string& keys, RaceField& raceField) : sc(keys), field(raceField) {}

  void Run() {
    sc.Run([this](Console& console) {
      RunRaceEntry(console, field);
      returned = true;
    });
  }

  // The same, keeping every horse the entry hands on once it is stored, under the given rules.
  void RunKeeping(const EntryRules& rules = {}) {
    sc.Run([this, &rules](Console& console) {
      RunRaceEntryWith(
          console, field,
          [this](const EnteredHorse& entered) {
            stored.push_back({entered.horse, entered.result, entered.slot});
          },
          rules);
      returned = true;
    });
  }

  // How often the name question was asked, its answer about to be typed at row 5, column 12:
  // the slot the entry had reached when it returned or the keys ran out (ten after the tenth).
  int NameQuestions() const {
    int count = 0;
    for (const Shot& shot : sc.display.shots) {
      if (shot.row == 5 && shot.column == 12 && Row(shot.screen, 5) == "No.& Name >") ++count;
    }
    return count;
  }

  // A horse as the entry handed it on: its answers as typed, its figures and its slot.
  struct Stored {
    TypedHorse horse;
    RatingResult result;
    int slot;
  };

  ScriptedConsole sc;
  RaceField& field;
  bool returned = false;
  std::vector<Stored> stored;  // by RunKeeping
};

}  // namespace sq::testing
