#include "main/session.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/parting_words.h"
#include "main/record_place.h"
#include "main/unwritten_words.h"
#include "printer/printer_setting.h"
#include "records/quoted_cell.h"
#include "records/race_record.h"
#include "run/run_end.h"
#include "run/signals.h"
#include "script/script_keys.h"
#include "script/transcript.h"
#include "terminal/terminal.h"

namespace sq {

namespace {

// How long an append waits for another program's lock before its rows wait as on a full disk.
constexpr std::chrono::seconds kLockWait{3};

// A standard descriptor the caller left closed is opened on /dev/null, before anything else
// opens a file: otherwise the printer's file would open as standard output, say, and get the
// screens. False when one cannot be opened; `errorClosed` tells that standard error was one.
bool OpenClosedStandardDescriptors(bool& errorClosed) {
  errorClosed = false;
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor, so this one.
    const int opened = ::open("/dev/null", O_RDWR);
    if (opened != fd) {
      if (opened >= 0) ::close(opened);
      return false;
    }
    if (fd == STDERR_FILENO) errorClosed = true;
  }
  return true;
}

// The start failure: the program's own line, then the cause when there is one to tell.
int StartFailed(const std::string& problem = {}) {
  std::fputs("Error during runtime initialization\n", stderr);
  if (!problem.empty()) std::fprintf(stderr, "%s%s\n", kMessagePrefix, problem.c_str());
  return kExitFailed;
}

void Tell(const std::string& line) {
  const std::string told = kMessagePrefix + line + "\n";
  std::fwrite(told.data(), 1, told.size(), stderr);
}

// The race record the options and the environment name, opened, its lock waited for as long as
// it takes (a signal ends the wait, and the run), the wait told once it lasts; a problem tells
// why none could be, when one was named or due.
std::unique_ptr<RaceRecord> OpenRecord(const RunOptions& options, bool keysFromTerminal,
                                       std::string& problem) {
  const RecordPlace place = ChooseRecordPlace(options.record, options.noRecord, keysFromTerminal,
                                              std::getenv("STRIDEQUILLARY_RECORD"),
                                              std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  problem = place.problem;
  if (!place.path) return nullptr;
  LockWaiting waiting;
  waiting.most = std::chrono::milliseconds::max();
  waiting.told = [&place] {
    Tell("waiting for another program's lock on " + EscapedText(*place.path) + "; Ctrl+C gives up");
  };
  std::unique_ptr<RaceRecord> record = RaceRecord::Open(*place.path, problem, waiting);
  if (!record) problem = RecordName(*place.path) + ": " + problem;
  return record;
}

// What was cut off the record since the last look, told; the lines told.
std::vector<std::string> TellCutRows(RaceRecord& record) {
  std::vector<std::string> told;
  for (const std::string& cut : record.TakeCutRows()) {
    told.push_back(RecordName(record.Path()) + ": " + cut);
    Tell(told.back());
  }
  return told;
}

// Whether two paths name one file.
bool SameFile(const std::string& one, const std::string& other) {
  struct stat first {};
  struct stat second {};
  return ::stat(one.c_str(), &first) == 0 && ::stat(other.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// The rows earlier runs left in a file of their own, because neither the record nor standard
// error took them: those of this record appended to it first, as new races, and the file
// removed; those of another, where they are. Each is told.
void TakeRescuedRows(RaceRecord& record) {
  for (const RescuedRows& rescued :
       FindRescued(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"), std::getenv("TMPDIR"))) {
    const std::string horses = Horses(rescued.line.horses);
    const std::string file = EscapedText(rescued.file);
    if (!SameFile(rescued.line.record, record.Path())) {
      Tell(RecordName(rescued.line.record) + ": " + horses + " not written wait in " + file);
      continue;
    }
    // Held while they go in, so that a program starting on the record at the same moment
    // passes them over; gone once they are in.
    const int fd = ::open(rescued.file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat info {};
    const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &info) == 0 &&
                       S_ISREG(info.st_mode) && info.st_uid == ::getuid() && info.st_nlink > 0;
    // Past the first line, which says why they were not written.
    char c = 0;
    while (taken && ::read(fd, &c, 1) == 1 && c != '\n') {
    }
    std::string problem;
    const std::size_t appended = taken ? record.AppendRows(fd, problem) : 0;
    if (appended > 0) {
      const bool removed = ::unlink(rescued.file.c_str()) == 0;
      Tell(RecordName(record.Path()) + ": " + Horses(appended) +
           " not written before appended from " + file + " as new races" +
           (removed ? "" : "; remove the file, or they go in again"));
    } else if (taken) {
      Tell(RecordName(record.Path()) + ": " + horses + " not written wait in " + file +
           (problem.empty() ? "" : ": " + problem));
    }
    ::close(fd);
  }
}

// The entry form under the options' rules.
RaceSteps EntrySteps(const EntryRules& rules) {
  RaceSteps steps;
  steps.enterRace = [rules](Console& console, RaceField& field) {
    RunRaceEntryWith(console, field, {}, rules);
  };
  return steps;
}

// Where the rows go when standard error cannot take them at the end of the run.
void PrepareRescue(bool errorClosed) {
  parting::SetRescue(RescuePlaces(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"),
                                  std::getenv("TMPDIR"), std::time(nullptr), ::getpid()),
                     errorClosed);
}

// How the record waits for another program's lock: a few seconds at most, through the console
// (the keys read meanwhile, the break key giving up), the signals that end the run held back
// once the lock is had, until the words say what was written.
LockWaiting WaitingThrough(const RaceRecord& record, Console* console,
                           std::optional<signals::EndingSignalsHeld>& held) {
  LockWaiting waiting;
  waiting.most = kLockWait;
  if (console != nullptr) {
    waiting.wait = [console](std::chrono::milliseconds time) { return console->AwaitTime(time); };
  }
  // A signal during the wait tells the rows as waiting for the lock.
  waiting.told = [&record] {
    const signals::EndingSignalsHeld telling;
    parting::Set(UnwrittenWords(record));
  };
  waiting.locked = [&held] { held.emplace(); };
  return waiting;
}

// Records each horse the entry form stores, the words for the end of the run kept up to date:
// the horse joins the rows that wait and the words with it, then the lock is waited for with
// the signals free to end the run, and the rows go out.
RaceSteps RecordingSteps(RaceRecord& record, std::optional<signals::EndingSignalsHeld>& held,
                         const EntryRules& rules) {
  RaceSteps steps;
  steps.enterRace = [&record, &held, rules](Console& console, RaceField& field) {
    record.SetWaiting(WaitingThrough(record, &console, held));
    RunRaceEntryWith(
        console, field,
        [&record, &console, &held](const EnteredHorse& entered) {
          {
            const signals::EndingSignalsHeld entering;
            record.Enter(entered);
            parting::Set(UnwrittenWords(record));
          }
          const std::optional<std::string> reason = record.Retry();
          parting::Set(UnwrittenWords(record));
          held.reset();
          if (reason) console.PostNote(UnwrittenNote(*reason, record.Unwritten()));
        },
        rules);
  };
  return steps;
}

// The waiting rows tried a last time once the terminal is given back; those still waiting are
// told on standard error (or, when it takes nothing, left in a file of their own) and end the
// run as failed. A signal meanwhile ends the run once they are told.
int SettleRecord(RaceRecord& record, std::optional<signals::EndingSignalsHeld>& held, int status) {
  record.SetWaiting(WaitingThrough(record, nullptr, held));
  record.Retry();
  if (!held) held.emplace();
  TellCutRows(record);
  parting::Set(UnwrittenWords(record));
  const bool waiting = record.Unwritten() > 0;
  if (waiting) parting::Deliver();
  parting::Set({});
  signals::SetLastWords(nullptr);
  signals::Disarm();
  held.reset();
  return waiting ? kExitFailed : status;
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
  bool errorClosed = false;
  if (!OpenClosedStandardDescriptors(errorClosed)) return StartFailed();
  signals::IgnoreFailedWrites();
  const bool keysFromTerminal = ::isatty(STDIN_FILENO) != 0;
  const bool screenOnTerminal = ::isatty(STDOUT_FILENO) != 0;

  std::string recordProblem;
  const std::unique_ptr<RaceRecord> record = OpenRecord(options, keysFromTerminal, recordProblem);
  if (!recordProblem.empty()) {
    Tell(recordProblem);
    return kExitFailed;
  }
  RaceSteps steps = EntrySteps(options.entry);
  std::vector<std::string> toldAtStart;
  // The signals that end the run, held back while rows go out and the words catch up.
  std::optional<signals::EndingSignalsHeld> held;
  if (record) {
    toldAtStart = TellCutRows(*record);
    TakeRescuedRows(*record);
    PrepareRescue(errorClosed);
    // A signal that ends the run gives the terminal back (once there is one), then writes the
    // words, at once or from a rescue place.
    signals::SetLastWords([] { return parting::Deliver(); });
    if (!signals::Arm()) {
      return StartFailed(std::string("cannot take over the signals: ") + std::strerror(errno));
    }
    steps = RecordingSteps(*record, held, options.entry);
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
  if (!record) return status;
  // What the screen may have wiped since the start is said again.
  if (screenOnTerminal) {
    for (const std::string& line : toldAtStart) Tell(line);
  }
  return SettleRecord(*record, held, status);
}

}  // namespace sq
