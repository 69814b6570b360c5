#pragma once

#include <functional>
#include <string>

#include "console/console.h"
#include "printer/printer_setting.h"
#include "script/script_keys.h"
#include "tests/support/recording_display.h"
#include "tests/support/screen_text.h"

namespace sq::testing {

// A console fed with scripted key bytes (as standard input would give them), printing to the
// given file, for running screens in-process.
// The printer setting of a file the tests name, with a short busy limit.
PrinterSetting PrinterFor(const std::string& path);
// A printer on that file.
inline Printer PrinterOn(const std::string& path) {
  return Printer(OpenerFor(PrinterFor(path)));
}

struct ScriptedConsole {
  explicit ScriptedConsole(std::string keys, std::string printerPath = "/dev/null")
      : keySource(std::move(keys)),
        printer(OpenerFor(PrinterFor(printerPath))),
        console(display, keySource, printer) {}

  // Runs the body to the end of the run; returns the exit status.
  int Run(const std::function<void(Console&)>& body) { return RunToEnd(console, body); }

  std::string Screen() const { return ScreenText(console.Model()); }
  // The text of one row, without trailing blanks (codes as they are, no glyph mapping).
  std::string RowText(int row) const;

  RecordingDisplay display;
  ScriptKeySource keySource;
  Printer printer;
  Console console;
};

}  // namespace sq::testing
