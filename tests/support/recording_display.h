#pragma once

#include <functional>
#include <string>
#include <vector>

#include "console/console.h"

namespace sq::testing {

// What the screen showed at one moment: its 25 rows as text, its colour, width and cursor.
struct Shot {
  std::string screen;
  int background = 0;
  int width = 0;
  int row = 0;
  int column = 0;
};

inline Shot ShotOf(const ScreenModel& model) {
  return {ScreenText(model), model.Background(), model.Width(), model.Row(), model.Column()};
}

// The display of every in-process test: it draws nothing and remembers what the run showed.
class RecordingDisplay : public Display {
 public:
  void Show(const ScreenModel& model, CursorMark mark) override {
    lastMark = mark;
    shown.push_back(ScreenText(model));
  }
  void Bell(const ScreenModel& model) override { bells.push_back(ScreenText(model)); }
  void Checkpoint(const ScreenModel& model) override {
    checkpoints.push_back(ScreenText(model));
    shots.push_back(ShotOf(model));
    if (onCheckpoint) onCheckpoint(model);
  }
  void Finish(const ScreenModel& model) override {
    finished = true;
    finalScreen = ScreenText(model);
    last = ShotOf(model);
  }

  // Every screen shown, also those that stand only during a pause.
  std::vector<std::string> shown;
  // The screen at each bell.
  std::vector<std::string> bells;
  // The screen, and its shot, at each moment the program started to read a key or an answer.
  std::vector<std::string> checkpoints;
  std::vector<Shot> shots;
  // The last screen of the run, before it is cleared.
  std::string finalScreen;
  Shot last;
  bool finished = false;
  CursorMark lastMark;
  // Runs at each checkpoint, after it is recorded: a test's hand on the world while the
  // program waits.
  std::function<void(const ScreenModel&)> onCheckpoint;
};

}  // namespace sq::testing
