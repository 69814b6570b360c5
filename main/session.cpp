#include "main/session.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "main/record_place.h"
#include "printer/printer_setting.h"
#include "records/race_record.h"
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

// The race record the options and the environment name, opened; a problem tells why none could
// be, when one was named or due.
std::unique_ptr<RaceRecord> OpenRecord(const RunOptions& options, bool keysFromTerminal,
                                       std::string& problem) {
  const RecordPlace place = ChooseRecordPlace(options.record, options.noRecord, keysFromTerminal,
                                              std::getenv("STRIDEQUILLARY_RECORD"),
                                              std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  problem = place.problem;
  if (!place.path) return nullptr;
  std::unique_ptr<RaceRecord> record = RaceRecord::Open(*place.path, problem);
  if (!record) problem = "race record " + *place.path + ": " + problem;
  return record;
}

// The terminal is given back before the run counts as ended: one that was lost, or whose modes
// could not be put back, ends it as failed.
int GiveBack(Terminal& terminal, const Console& console, int status) {
  terminal.Finish(console.Model());
  return terminal.Lost() ? kExitFailed : status;
}

}  // namespace

int RunOnStandardStreams(const std::function<void(Console&, const RaceSteps&)>& body,
                         const RunOptions& options) {
  if (!OpenClosedStandardDescriptors()) return StartFailed();
  // A reader that has gone and a file grown past its limit are failed writes, not deaths.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  const bool keysFromTerminal = ::isatty(STDIN_FILENO) != 0;
  const bool screenOnTerminal = ::isatty(STDOUT_FILENO) != 0;

  std::string recordProblem;
  const std::unique_ptr<RaceRecord> record = OpenRecord(options, keysFromTerminal, recordProblem);
  if (!recordProblem.empty()) {
    std::fprintf(stderr, "stridequillary: %s\n", recordProblem.c_str());
    return kExitFailed;
  }
  RaceSteps steps;
  if (record) {
    steps.enterRace = [&record](Console& console, RaceField& field) {
      RunRaceEntryWith(console, field, RecordEachHorse(*record, console));
    };
  }

  std::unique_ptr<Terminal> terminal;
  if (screenOnTerminal || keysFromTerminal) {
    std::string problem;
    terminal = Terminal::Open(STDIN_FILENO, screenOnTerminal ? STDOUT_FILENO : -1, keysFromTerminal,
                              &problem);
    if (!terminal) return StartFailed(problem);
  }
  std::unique_ptr<ScriptKeySource> script;
  if (!keysFromTerminal) script = std::make_unique<ScriptKeySource>(STDIN_FILENO);
  // A full transcript pipe is waited for; with the keys from the terminal, what is typed
  // meanwhile is kept.
  std::unique_ptr<TranscriptDisplay> transcript;
  if (!screenOnTerminal) {
    transcript = std::make_unique<TranscriptDisplay>(
        STDOUT_FILENO, keysFromTerminal ? &terminal->OutputWait() : nullptr);
  }

  Display& display = screenOnTerminal ? static_cast<Display&>(*terminal) : *transcript;
  KeySource& keys = keysFromTerminal ? static_cast<KeySource&>(*terminal) : *script;
  Printer printer(OpenerFor(PrinterSetting::Resolve(options.printer)));
  Console console(display, keys, printer);
  const int status = RunToEnd(console, [&](Console& run) { body(run, steps); });
  return terminal ? GiveBack(*terminal, console, status) : status;
}

}  // namespace sq
