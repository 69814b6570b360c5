#pragma once

#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/script_keys.h"

namespace sq::testing {

// A display for tests: it draws nothing, and remembers each bell with the screen it rang on
// and each screen at which the program started to read a key or an answer.
class RecordingDisplay : public Display {
 public:
  void Show(const ScreenModel&, CursorMark mark) override {
    lastMark = mark;
    ++shows;
  }
  void Bell(const ScreenModel& model) override { bells.push_back(ScreenText(model)); }
  void Checkpoint(const ScreenModel& model) override { checkpoints.push_back(ScreenText(model)); }
  void Finish(const ScreenModel& model) override {
    finished = true;
    finalScreen = ScreenText(model);
  }

  std::vector<std::string> bells;
  std::vector<std::string> checkpoints;
  std::string finalScreen;
  bool finished = false;
  CursorMark lastMark;
  int shows = 0;
};

// A console fed with scripted key bytes (as standard input would give them), printing to the
// given file, for running screens in-process.
struct ScriptedConsole {
  explicit ScriptedConsole(std::string keys, std::string printerPath = "/dev/null")
      : keySource(std::move(keys)), console(display, keySource, PrinterFor(printerPath)) {}

  // Runs the body to the end of the run; returns the exit status.
  int Run(const std::function<void(Console&)>& body) { return RunOnConsole(console, body); }

  std::string Screen() const { return ScreenText(console.Model()); }
  // The text of one row, without trailing blanks (codes as they are, no glyph mapping).
  std::string RowText(int row) const;

  static PrinterSetting PrinterFor(const std::string& path) {
    PrinterSetting setting;
    setting.path = path;
    setting.named = true;
    setting.busyLimit = std::chrono::milliseconds(200);
    return setting;
  }

  RecordingDisplay display;
  ScriptKeySource keySource;
  Console console;
};

// Reads a whole file; empty when it does not exist.
std::string ReadFile(const std::string& path);
// A fixture of the test tree, by its path below tests/.
std::string Fixture(const std::string& name);

}  // namespace sq::testing
