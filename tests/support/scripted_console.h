#pragma once

#include <functional>
#include <string>

#include "console/console.h"
#include "tests/support/key_script.h"
#include "tests/support/memory_printer.h"
#include "tests/support/recording_display.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_keys.h"

namespace sq::testing {

// A console fed with scripted key bytes (as standard input would give them), for running screens
// in-process. It starts on the narrow screen the program works on after its notice (40 columns),
// and prints on paper in memory unless given a printer of its own.
struct ScriptedConsole {
  explicit ScriptedConsole(const std::string& keys, PrinterOpener open = {})
      : keySource(keys),
        printer(open ? std::move(open) : paper.Opener()),
        console(display, keySource, printer) {
    console.SetTextWidth(40);
  }

  // Runs the body to the end of the run; returns the exit status.
  int Run(const std::function<void(Console&)>& body) { return RunToEnd(console, body); }

  std::string Screen() const { return ScreenText(console.Model()); }
  // The text of one row, without trailing blanks (codes as they are, no glyph mapping).
  std::string RowText(int row) const;

  MemoryPrinter paper;
  RecordingDisplay display;
  ScriptedKeys keySource;
  LinePrinter printer;
  Console console;
};

}  // namespace sq::testing
