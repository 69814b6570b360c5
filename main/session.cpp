#include "main/session.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

#include "printer/printer_setting.h"
#include "script/script_keys.h"
#include "script/transcript.h"
#include "terminal/terminal.h"

namespace sq {

namespace {

// A standard descriptor the caller left closed is opened on /dev/null, before anything else
// opens a file: otherwise the printer's file would open as standard output, say, and get the
// screens. False when one cannot be opened.
bool OpenClosedStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor, so this one.
    const int opened = ::open("/dev/null", O_RDWR);
    if (opened != fd) {
      if (opened >= 0) ::close(opened);
      return false;
    }
  }
  return true;
}

// The start failure: the program's own line, then the cause when there is one to tell.
int StartFailed(const std::string& problem = {}) {
  std::fputs("Error during runtime initialization\n", stderr);
  if (!problem.empty()) std::fprintf(stderr, "stridequillary: %s\n", problem.c_str());
  return kExitFailed;
}

}  // namespace

int RunOnStandardStreams(const std::function<void(Console&)>& body, const RunOptions& options) {
  if (!OpenClosedStandardDescriptors()) return StartFailed();
  // A reader that has gone and a file grown past its limit are failed writes, not deaths.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  const bool keysFromTerminal = ::isatty(STDIN_FILENO) != 0;
  const bool screenOnTerminal = ::isatty(STDOUT_FILENO) != 0;

  std::unique_ptr<Terminal> terminal;
  if (screenOnTerminal || keysFromTerminal) {
    std::string problem;
    terminal = Terminal::Open(STDIN_FILENO, screenOnTerminal ? STDOUT_FILENO : -1, keysFromTerminal,
                              &problem);
    if (!terminal) return StartFailed(problem);
  }
  std::unique_ptr<ScriptKeySource> script;
  if (!keysFromTerminal) script = std::make_unique<ScriptKeySource>(STDIN_FILENO);
  std::unique_ptr<TranscriptDisplay> transcript;
  if (!screenOnTerminal) transcript = std::make_unique<TranscriptDisplay>(STDOUT_FILENO);

  Display& display = screenOnTerminal ? static_cast<Display&>(*terminal) : *transcript;
  KeySource& keys = keysFromTerminal ? static_cast<KeySource&>(*terminal) : *script;
  Printer printer(OpenerFor(PrinterSetting::Resolve(options.printer)));
  Console console(display, keys, printer);
  return RunToEnd(console, body);
}

}  // namespace sq
