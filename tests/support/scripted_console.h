#pragma once

#include <functional>
#include <string>

#include "console/console.h"
#include "console/script_keys.h"
#include "tests/support/recording_display.h"
#include "tests/support/screen_text.h"

namespace sq::testing {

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

}  // namespace sq::testing
