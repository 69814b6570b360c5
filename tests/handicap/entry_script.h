#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "handicap/entry.h"
#include "handicap/field.h"
#include "tests/support/scripted_console.h"

namespace sq::testing {

// The answers typed one after another, each ended with Enter.
inline std::string Answers(const std::vector<std::string>& answers) {
  std::string keys;
  for (const std::string& answer : answers) keys += answer + "\r";
  return keys;
}

// A whole horse whose every point is 0 except the class: its rating is the final time plus the
// class points, its raw speed the final time (2000 gives 600).
inline std::string PlainHorse(const std::string& name, const std::string& time = "2000",
                              const std::string& classMove = "D") {
  return Answers({name, "3", "3", time, classMove, "0", "1", "0", "999", "1"});
}

// Row r (from 1) of a screen text.
inline std::string Row(const std::string& screen, int r) {
  std::istringstream in(screen);
  std::string line;
  for (int i = 0; i < r && std::getline(in, line); ++i) {
  }
  return line;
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

// A fixture screen, without the line end after its last row.
inline std::string FixtureScreen(const std::string& name) {
  std::string text = Fixture("handicap/fixtures/" + name);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// Runs the entry of one race on scripted keys. The run ends when the entry returns or the
// keys run out, whichever comes first.
struct RaceRun {
  explicit RaceRun(std::string keys, RaceField& raceField)
      : sc(std::move(keys)), field(raceField) {}

  void Run() {
    sc.Run([this](Console& console) {
      console.SetTextWidth(40);  // the narrow screen the program switches to at start
      RunRaceEntry(console, field, entryCursor);
      returned = true;
    });
  }

  // How often the name question was asked.
  int NameQuestions() const {
    int count = 0;
    for (const std::string& screen : sc.display.checkpoints) {
      if (Row(screen, 5) == "No.& Name >") ++count;
    }
    return count;
  }

  ScriptedConsole sc;
  RaceField& field;
  int entryCursor = 1;
  bool returned = false;
};

}  // namespace sq::testing
