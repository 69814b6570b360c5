#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/script_keys.h"
#include "flow/program.h"
#include "tests/support/scripted_console.h"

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

// Keeps a shot at every key read and every answer start, and the last screen of the run.
class ShotDisplay : public Display {
 public:
  void Show(const ScreenModel&, CursorMark) override {}
  void Bell(const ScreenModel&) override {}
  void Checkpoint(const ScreenModel& model) override { checkpoints.push_back(ShotOf(model)); }
  void Finish(const ScreenModel& model) override {
    finished = true;
    last = ShotOf(model);
  }

  std::vector<Shot> checkpoints;
  Shot last;
  bool finished = false;
};

// Scripted keys standing in for a person at the keyboard: the program pauses as it would for
// one, and each pause is kept as a shot with its length instead of taking the time. Each
// blocking wait for input is counted and runs the hook, if any.
class WatchedKeys : public KeySource {
 public:
  explicit WatchedKeys(std::string bytes) : script_(std::move(bytes)) {}

  std::optional<KeyEvent> Take(bool wait) override { return script_.Take(wait); }
  void AwaitInput() override {
    ++awaits;
    if (onAwait) onAwait();
  }
  void Sleep(std::chrono::milliseconds time) override {
    pauses.push_back(ShotOf(console->Model()));
    pauseLengths.push_back(time);
  }
  void DiscardQueued() override { script_.DiscardQueued(); }
  bool Interactive() const override { return true; }

  const Console* console = nullptr;
  std::vector<Shot> pauses;
  std::vector<std::chrono::milliseconds> pauseLengths;
  int awaits = 0;
  std::function<void()> onAwait;

 private:
  ScriptKeySource script_;
};

// A console fed with scripted key bytes that records shots of what the run shows.
struct FlowRun {
  explicit FlowRun(std::string bytes)
      : keys(std::move(bytes)), console(display, keys, ScriptedConsole::PrinterFor("/dev/null")) {
    keys.console = &console;
  }

  void Run(const std::function<void(Console&)>& body) { RunOnConsole(console, body); }
  void RunProgram() { Run(StartProgram); }
  void RunWith(const RaceSteps& steps) {
    Run([&](Console& c) { StartProgramWith(c, steps); });
  }

  const std::vector<Shot>& Checkpoints() const { return display.checkpoints; }

  ShotDisplay display;
  WatchedKeys keys;
  Console console;
};

// A whole expected screen from tests/flow/fixtures/, as ScreenText gives it.
inline std::string ScreenFixture(const std::string& name) {
  std::string text = Fixture("flow/fixtures/" + name + ".txt");
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// One row of a screen text, 1 to 25.
inline std::string RowOf(const std::string& screen, int row) {
  std::size_t start = 0;
  for (int r = 1; r < row; ++r) start = screen.find('\n', start) + 1;
  return screen.substr(start, screen.find('\n', start) - start);
}

// Stands in for the entry form and the results. Each entry notes the slot it is given, how
// many screens had been read before it and its stack frame, and moves the cursor on as if
// three horses had been entered; the results end the run after the given number of races and
// otherwise ask for another race.
struct FakeRaces {
  explicit FakeRaces(const FlowRun& run, int races = 1) : run(run), races(races) {}

  RaceSteps Steps() {
    return {
        [this](Console&, RaceField&, int& entryCursor) {
          startSlots.push_back(entryCursor);
          screensBefore.push_back(run.Checkpoints().size());
          frames.push_back(__builtin_frame_address(0));
          entryCursor = 4;
        },
        [this](Console& c, const RaceField&) {
          c.ClearScreen();
          c.SetColor(4, 1);  // the ratings screen's red, which the pacers screen clears
          c.PutText("RATINGS");
          if (++results == races) c.EndRun();
        },
    };
  }

  const FlowRun& run;
  int races;
  int results = 0;
  std::vector<int> startSlots;
  std::vector<std::size_t> screensBefore;
  std::vector<const void*> frames;
};

}  // namespace sq::testing
