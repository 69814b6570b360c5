#include "tests/faults/fault_judge.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace sqfaults {

namespace {

constexpr std::string_view kStartFailure = "Error during runtime initialization\n";
constexpr const char* kPrinterMessages[] = {"Out of paper", "Device timeout", "Device fault",
                                            "Device unavailable", "Device I/O error"};

bool StartsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

bool Same(const Outcome& clean, const Outcome& run) {
  return run.status == 0 && run.shown == clean.shown && run.printed == clean.printed &&
         run.errors.empty();
}

// The screen the run ended on: the transcript's last, or the terminal's.
std::string_view LastScreen(const Outcome& run) {
  const std::string_view shown = run.shown;
  const std::size_t last = shown.rfind('\f');
  return last == std::string_view::npos ? shown : shown.substr(last);
}

bool ClearMessage(const Outcome& run) {
  return StartsWith(run.errors, "stridequillary: ") || StartsWith(run.errors, kStartFailure) ||
         LastScreen(run).find("Hit any key to return to system") != std::string_view::npos;
}

// What standard error must say when the run ends at the failed call: no memory, or a standard
// stream (the terminal, the transcript, the keys) that cannot be written or read. A failure
// while starting says so in its own words.
bool TellsWhy(const Outcome& run, Mode mode, const Fault& fault) {
  std::string expected;
  const bool stream = run.failedOn == STDIN_FILENO || run.failedOn == STDOUT_FILENO;
  if (fault.function == "malloc" || fault.function == "calloc" || fault.function == "realloc") {
    expected = "stridequillary: out of memory";
  } else if (stream && mode == Mode::Terminal &&
             (fault.function == "write" || fault.function == "read")) {
    expected = "stridequillary: the terminal was lost";
  } else if (stream && fault.function == "write") {
    expected = "stridequillary: cannot write the transcript";
  } else if (stream && fault.function == "read") {
    expected = "stridequillary: cannot read the keys";
  }
  if (expected.empty() || StartsWith(run.errors, kStartFailure)) return true;
  if (fault.error != ENOMEM) expected += std::string(": ") + std::strerror(fault.error);
  return run.errors == expected + "\n";
}

bool PrinterFailureShown(const Outcome& run) {
  for (const char* message : kPrinterMessages) {
    if (run.output.find(std::string(message) + " - press a key") != std::string::npos) return true;
  }
  return false;
}

// The write that failed was the last the program made, the one that gives the screen back:
// on a terminal that cannot be written, only its modes can still be given back.
bool ScreenLostWithTheLastWrite(const Outcome& run, const Fault& fault) {
  const auto writes = run.counts.find("write");
  return run.failedCall && fault.function == "write" && writes != run.counts.end() &&
         writes->second == fault.call &&
         run.errors.find("the terminal was lost") != std::string::npos;
}

// How the run ended, in a few words, for one that should have been the same as the clean run.
std::string Ending(const Outcome& run) {
  std::string ending = "status " + std::to_string(run.status);
  if (!run.errors.empty()) ending += ", " + run.errors.substr(0, run.errors.find('\n'));
  return ending;
}

bool TerminalLibrary(std::string_view object) {
  return StartsWith(object, "libtinfo") || StartsWith(object, "libncurses");
}

// ncurses, on a failed call of its own (an allocation, as a rule), may crash or end the process
// with a message of its own, which the program cannot prevent; only the terminal being as it was
// can be asked.
bool EndedInsideTerminalLibrary(const Outcome& run) {
  return (run.signal != 0 && TerminalLibrary(run.crashedIn)) ||
         (run.status == 1 && TerminalLibrary(run.exitedIn));
}

}  // namespace

Verdict Judge(const Outcome& clean, const Outcome& run, Mode mode, const Fault& fault) {
  if (run.hung) return {false, "hung: still running at the time limit"};
  if (!run.modesGivenBack) return {false, "the terminal's modes left changed"};
  if (!run.notGivenBack.empty() && !ScreenLostWithTheLastWrite(run, fault)) {
    return {false, "left changed on the terminal: " + run.notGivenBack};
  }
  if (EndedInsideTerminalLibrary(run)) return {true, "inside ncurses, the terminal as it was"};
  if (run.signal != 0) {
    return {false, std::string("ended by SIG") + ::sigabbrev_np(run.signal) +
                       ", the code at fault in " + (run.crashedIn.empty() ? "?" : run.crashedIn)};
  }
  // The race record's sync failing: the row waits, told on the screen, and goes out at the end.
  if (fault.function == "fsync" && run.failedCall) {
    const bool told = run.output.find("Record not written - ") != std::string::npos;
    if (told && run.status == 0 && run.errors.empty())
      return {true, "the row waited, then went out"};
    return {false,
            std::string(told ? "the row waited, but " : "the row never waited: ") + Ending(run)};
  }
  if (Same(clean, run)) return {true, "the same"};
  if (!run.failedCall) return {false, "no call was failed, yet the run differs"};
  // An interrupted call is made again: nothing of the run may change, not even to a clear end.
  if (fault.error == EINTR) return {false, "an interrupted call not made again: " + Ending(run)};
  if (!StartsWith(clean.printed, run.printed)) {
    return {false, "the printed report is not a beginning of the whole one"};
  }
  if (PrinterFailureShown(run) && (run.status == 1 || (run.status == 0 && run.errors.empty()))) {
    return {true, "a printer failure, the question again"};
  }
  if (run.status == 1 && ClearMessage(run)) {
    if (!TellsWhy(run, mode, fault))
      return {false, "standard error does not say why: " + run.errors};
    return {true, "a message, status 1"};
  }
  if (run.status == 0) return {false, "status 0 with a different outcome"};
  return {false, "status " + std::to_string(run.status) + " without a clear message"};
}

}  // namespace sqfaults
