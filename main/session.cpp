#include "main/session.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "console/run_end.h"
#include "main/parting_words.h"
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
  if (!problem.empty()) std::fprintf(stderr, "%s%s\n", kMessagePrefix, problem.c_str());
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

void Tell(const std::string& line) {
  const std::string told = kMessagePrefix + line + "\n";
  std::fwrite(told.data(), 1, told.size(), stderr);
}

// What was cut off the record since the last look.
void TellCutRows(RaceRecord& record) {
  for (const std::string& cut : record.TakeCutRows())
    Tell("race record " + record.Path() + ": " + cut);
}

// The words the run ends with while rows wait: why, then the rows as the record would hold
// them, ready to be pasted into it.
std::string UnwrittenWords(const RaceRecord& record) {
  if (record.Unwritten() == 0) return {};
  return std::string(kMessagePrefix) + "race record " + record.Path() + ": " +
         std::to_string(record.Unwritten()) + " horses not written: " + record.UnwrittenReason() +
         "\n" + record.UnwrittenRows();
}

// The entry form under the options' rules.
RaceSteps EntrySteps(const EntryRules& rules) {
  RaceSteps steps;
  steps.enterRace = [rules](Console& console, RaceField& field) {
    RunRaceEntryWith(console, field, {}, rules);
  };
  return steps;
}

// Records each horse the entry form stores, the words for the end of the run kept up to date.
RaceSteps RecordingSteps(RaceRecord& record, const EntryRules& rules) {
  RaceSteps steps;
  steps.enterRace = [&record, rules](Console& console, RaceField& field) {
    const HorseStored recordHorse = RecordEachHorse(record, console);
    RunRaceEntryWith(
        console, field,
        [&record, &recordHorse](const EnteredHorse& entered) {
          // A signal while the rows go out waits for the words to say which still wait.
          const parting::Held held;
          recordHorse(entered);
          parting::Set(UnwrittenWords(record));
        },
        rules);
  };
  return steps;
}

// The waiting rows tried a last time once the terminal is given back; those still waiting are
// told on standard error and end the run as failed. A signal meanwhile ends the run once they
// are told.
int SettleRecord(RaceRecord& record, int status) {
  const parting::Held held;
  record.Retry();
  TellCutRows(record);
  const std::string words = UnwrittenWords(record);
  std::fwrite(words.data(), 1, words.size(), stderr);
  parting::Set({});
  parting::Disarm();
  return words.empty() ? status : kExitFailed;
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
    Tell(recordProblem);
    return kExitFailed;
  }
  RaceSteps steps = EntrySteps(options.entry);
  if (record) {
    TellCutRows(*record);
    // Before the terminal's own handlers, which give the terminal back and hand the signal on.
    parting::Arm();
    steps = RecordingSteps(*record, options.entry);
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
  LinePrinter printer(OpenerFor(PrinterSetting::Resolve(options.printer)));
  Console console(display, keys, printer);
  int status = RunToEnd(console, [&](Console& run) { body(run, steps); });
  if (terminal) status = GiveBack(*terminal, console, status);
  return record ? SettleRecord(*record, status) : status;
}

}  // namespace sq
