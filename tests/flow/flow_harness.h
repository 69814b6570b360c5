#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "flow/program.h"
#include "tests/support/scripted_console.h"

namespace sq::testing {

// Scripted keys standing in for a person at the keyboard: the program pauses as it would for
// one, and each pause is kept as a shot with its length instead of taking the time. Each
// blocking wait for input is counted and runs the hook, if any.
class WatchedKeys : public KeySource {
 public:
  explicit WatchedKeys(const std::string& bytes) : script_(bytes) {}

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
  ScriptedKeys script_;
};

// A console fed with scripted key bytes that records shots of what the run shows. It starts as
// the program does, on the wide screen.
struct FlowRun {
  explicit FlowRun(const std::string& bytes)
      : keys(bytes), printer(paper.Opener()), console(display, keys, printer) {
    keys.console = &console;
  }

  void Run(const std::function<void(Console&)>& body) { RunToEnd(console, body); }
  void RunWhole() { Run(RunScreens); }
  void RunWith(const RaceSteps& steps) {
    Run([&](Console& c) { RunScreensWith(c, steps); });
  }

  const std::vector<Shot>& Checkpoints() const { return display.shots; }

  RecordingDisplay display;
  WatchedKeys keys;
  MemoryPrinter paper;
  LinePrinter printer;
  Console console;
};

// Stands in for the entry form and the results. Each entry notes how many screens had been
// read before it, its stack frame and the field it is given, and writes a horse into slot 1;
// the results ask for the end of the run after the given number of races and for another race
// before that.
struct FakeRaces {
  explicit FakeRaces(const FlowRun& run, int races = 1) : run(run), races(races) {}

  RaceSteps Steps() {
    return {
        [this](Console&, RaceField& field) {
          screensBefore.push_back(run.Checkpoints().size());
          frames.push_back(__builtin_frame_address(0));
          fields.push_back(&field);
          field.Slot(1).name = "RACE " + std::to_string(screensBefore.size());
        },
        [this](Console& c, const RaceField& field) {
          c.ClearScreen();
          c.SetColor(4, 1);  // the ratings screen's red, which the pacers screen clears
          c.PutText("RATINGS");
          shownNames.push_back(field.Slot(1).name);
          return ++results == races ? AfterResults::EndOfRun : AfterResults::AnotherRace;
        },
    };
  }

  int Entries() const { return static_cast<int>(screensBefore.size()); }

  const FlowRun& run;
  int races;
  int results = 0;
  std::vector<std::size_t> screensBefore;
  std::vector<const void*> frames;
  std::vector<const RaceField*> fields;
  std::vector<std::string> shownNames;  // slot 1 as the results were given it
};

}  // namespace sq::testing
