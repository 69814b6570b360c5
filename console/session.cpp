/*
 * Chooses the display and the key source independently, one Terminal serving as both where it can,
 * then builds the console on them and returns what running the body gives.
 */
#include "console/session.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <utility>

#include "console/script_keys.h"
#include "console/terminal.h"
#include "console/transcript.h"

namespace sq {

int RunProgram(const std::function<void(Console&)>& body, const RunOptions& options) {
  // A write to a closed pipe then fails with EPIPE instead of ending the process.
  std::signal(SIGPIPE, SIG_IGN);
  const bool keysFromTerminal = ::isatty(STDIN_FILENO) != 0;
  const bool screenOnTerminal = ::isatty(STDOUT_FILENO) != 0;

  std::unique_ptr<Terminal> terminal;
  if (screenOnTerminal || keysFromTerminal) {
    // With -1 as output the terminal starts no screen and serves keys alone.
    terminal =
        Terminal::Open(STDIN_FILENO, screenOnTerminal ? STDOUT_FILENO : -1, keysFromTerminal);
    if (!terminal) {
      std::fputs("Error during runtime initialization\n", stderr);
      return 1;
    }
  }
  std::unique_ptr<ScriptKeySource> script;
  if (!keysFromTerminal) script = std::make_unique<ScriptKeySource>(STDIN_FILENO);
  std::unique_ptr<TranscriptDisplay> transcript;
  if (!screenOnTerminal) transcript = std::make_unique<TranscriptDisplay>(STDOUT_FILENO);

  // Each pointer followed here was filled above under the same condition. The console is declared
  // after them, so it is destroyed first.
  Display& display = screenOnTerminal ? static_cast<Display&>(*terminal) : *transcript;
  KeySource& keys = keysFromTerminal ? static_cast<KeySource&>(*terminal) : *script;
  PrinterSetting printer = PrinterSetting::FromEnvironment();
  if (options.printer) printer = PrinterSetting{*options.printer, true};
  Console console(display, keys, std::move(printer));
  return RunOnConsole(console, body);
}

}  // namespace sq
