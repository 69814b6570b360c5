// Measures the program from outside, as a user's terminal sees it: start-up time, output bytes
// and idle CPU on a pseudo-terminal, and memory and throughput of scripted runs. Prints one
// line per figure, "name: value unit", on standard output; what went wrong, and with -v the
// details of each measurement, on standard error. Exits 1 when a figure could not be measured.
//
//   sq_probe [-v] [--log FILE] [--only GROUP]... [PROGRAM]
//
// GROUP is startup, terminal, paste, memory or throughput; PROGRAM defaults to the one built
// beside.
// --log keeps the raw terminal output of the interactive run, each read and each key marked.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "bench/probe_report.h"
#include "bench/pty_session.h"
#include "bench/scripted_run.h"

#ifndef SQ_PROGRAM_PATH
#define SQ_PROGRAM_PATH "stridequillary"
#endif

namespace sqbench {
namespace {

// Exec to the notice screen drawn: the prompt on row 25 is the last thing it writes.
void MeasureStartup(const Setup& setup) {
  Group({"startup_to_notice"}, [&](std::set<std::string>& done) {
    constexpr int kRuns = 15;
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
      PtySession session(setup.program, setup.terminalEnvironment);
      session.Expect("<press a key>", Milliseconds(5000), PtySession::kRows - 1);
      times.push_back(
          std::chrono::duration<double, std::milli>(Clock::now() - session.Started()).count());
    }
    std::sort(times.begin(), times.end());
    Note("start-up runs (ms): fastest " + Fixed(times.front(), 2) + ", slowest " +
         Fixed(times.back(), 2));
    Figure("startup_to_notice", Fixed(times[times.size() / 2], 1), "ms");
    done.insert("startup_to_notice");
  });
}

// A paste of 1 MB of letters at the name question, on a terminal: far past the longest answer,
// so nearly every key is refused with a bell. How long until the program answers the next key,
// what it writes and rings for the paste, and its peak memory before and after.
void MeasurePaste(const Setup& setup) {
  const std::vector<std::string> figures = {"paste_1mb_absorb",       "paste_1mb_next_key",
                                            "paste_1mb_output_bytes", "paste_1mb_bells",
                                            "peak_rss_before_paste",  "peak_rss_after_paste_1mb"};
  Group(figures, [&](std::set<std::string>& done) {
    auto figure = [&](const std::string& name, const std::string& value, const std::string& unit) {
      Figure(name, value, unit);
      done.insert(name);
    };
    const Milliseconds screenLimit(8000);
    PtySession session(setup.program, setup.terminalEnvironment);
    session.Expect("<press a key>", Milliseconds(5000), PtySession::kRows - 1);
    session.Type(" ");
    session.Expect("<MAIN MENU>", screenLimit);
    session.ReadUntilQuiet(Milliseconds(250), Milliseconds(5000));
    session.Type("4\r");
    session.Expect("No.& Name >", screenLimit);
    session.ReadUntilQuiet(Milliseconds(250), Milliseconds(5000));

    std::string paste;
    constexpr std::size_t kPasteBytes = 1 << 20;
    const std::string_view letters = "Quill Dancer and Night Pacer ";
    while (paste.size() < kPasteBytes) paste += letters;
    paste.resize(kPasteBytes);
    const long peakBefore = PeakResidentKiB(session.Pid());
    const unsigned long bellsBefore = session.Screen().Bells();
    const std::size_t bytesBefore = session.BytesWritten();
    const auto start = Clock::now();
    session.Paste(paste);
    const auto written = Clock::now();
    // Ctrl+U clears the answer; the name typed after it shows once the paste is all taken.
    session.Type("\x15Zed");
    session.Expect("No.& Name >Zed", Milliseconds(120000), 4);
    const auto answered = Clock::now();
    session.ReadUntilQuiet(Milliseconds(250), Milliseconds(5000));
    const std::size_t bytes = session.BytesWritten() - bytesBefore;
    const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    Note("paste written in " + Fixed(seconds(written - start), 3) + " s");
    figure("paste_1mb_absorb", Fixed(seconds(answered - start), 3), "s");
    figure("paste_1mb_next_key", Fixed(seconds(answered - written) * 1000.0, 1), "ms");
    figure("paste_1mb_output_bytes", std::to_string(bytes), "bytes");
    figure("paste_1mb_bells", std::to_string(session.Screen().Bells() - bellsBefore), "bells");
    figure("peak_rss_before_paste", Fixed(static_cast<double>(peakBefore) / 1024.0, 2), "MiB");
    figure("peak_rss_after_paste_1mb",
           Fixed(static_cast<double>(PeakResidentKiB(session.Pid())) / 1024.0, 2), "MiB");
  });
}

std::string WriteScript(const Setup& setup, int races) {
  const auto path = setup.work / ("races-" + std::to_string(races) + ".txt");
  std::ofstream(path, std::ios::binary) << RaceScript(races, 10);
  return path.string();
}

// A scripted run must go through every race and end at the last "N", not at the end of input.
void CheckScriptedRun(const ScriptedRun& run, int races) {
  if (!WIFEXITED(run.waitStatus) || WEXITSTATUS(run.waitStatus) != 0) {
    throw ProbeError("the scripted run of " + std::to_string(races) +
                     " races did not exit with status 0");
  }
  if (run.counts.at(0) != 0) {
    throw ProbeError("the scripted run of " + std::to_string(races) + " races ran out of input");
  }
  if (run.counts.at(1) < static_cast<std::size_t>(races)) {
    throw ProbeError("the scripted run showed " + std::to_string(run.counts.at(1)) +
                     " another-race questions for " + std::to_string(races) + " races");
  }
}

void MeasureMemory(const Setup& setup) {
  // ru_maxrss moves by about 0.2 MiB from run to run whatever the run does (where the shared
  // libraries land, which of their pages are touched): the median of five runs is the figure.
  constexpr int kRuns = 5;
  for (const int races : {1, 100, 1000}) {
    const std::string name =
        "peak_rss_" + std::to_string(races) + (races == 1 ? "_race" : "_races");
    Group({name}, [&](std::set<std::string>& done) {
      const std::string script = WriteScript(setup, races);
      std::vector<long> peaks;
      for (int run = 0; run < kRuns; ++run) {
        const ScriptedRun result =
            RunScripted(setup.program, script, setup.scriptEnvironment, false,
                        {"Input past end of file", "ANOTHER RACE (Y/N)"});
        CheckScriptedRun(result, races);
        peaks.push_back(result.peakResidentKiB);
      }
      std::sort(peaks.begin(), peaks.end());
      Note(name + ": " + std::to_string(peaks.front()) + " to " + std::to_string(peaks.back()) +
           " KiB over " + std::to_string(kRuns) + " runs");
      Figure(name, Fixed(static_cast<double>(peaks[peaks.size() / 2]) / 1024.0, 2), "MiB");
      done.insert(name);
    });
  }
}

void MeasureThroughput(const Setup& setup) {
  Group({"throughput_entry_form"}, [&](std::set<std::string>& done) {
    constexpr int kRaces = 1000;
    const std::string script = WriteScript(setup, kRaces);
    // The same script, its transcript counted, must run through first.
    CheckScriptedRun(RunScripted(setup.program, script, setup.scriptEnvironment, false,
                                 {"Input past end of file", "ANOTHER RACE (Y/N)"}),
                     kRaces);
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
      const ScriptedRun timed =
          RunScripted(setup.program, script, setup.scriptEnvironment, true, {});
      if (!WIFEXITED(timed.waitStatus) || WEXITSTATUS(timed.waitStatus) != 0) {
        throw ProbeError("the timed scripted run did not exit with status 0");
      }
      Note("10000 horses in " + Fixed(timed.seconds, 3) + " s");
      best = std::min(best, timed.seconds);
    }
    Figure("throughput_entry_form", Fixed(kRaces * 10 / best, 0), "horses/s");
    done.insert("throughput_entry_form");
  });
}

}  // namespace
}  // namespace sqbench

int main(int argc, char** argv) {
  using namespace sqbench;
  std::set<std::string> groups;
  std::string program = SQ_PROGRAM_PATH;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-v") {
      verbose = true;
    } else if (arg == "--log" && i + 1 < argc) {
      logFd = ::open(argv[++i], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    } else if (arg == "--only" && i + 1 < argc) {
      groups.insert(argv[++i]);
    } else if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr,
                   "usage: sq_probe [-v] [--log FILE] [--only "
                   "startup|terminal|paste|memory|throughput]... [PROGRAM]\n");
      return 2;
    } else {
      program = arg;
    }
  }
  auto wanted = [&](const std::string& group) { return groups.empty() || groups.count(group) > 0; };
  if (::access(program.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "sq_probe: no program at %s\n", program.c_str());
    return 2;
  }

  Setup setup;
  setup.program = program;
  char folder[] = "/tmp/sq-probe-XXXXXX";
  if (::mkdtemp(folder) == nullptr) {
    std::perror("mkdtemp");
    return 2;
  }
  setup.work = folder;
  const std::string printer = (setup.work / "printer.txt").string();
  // Nothing is printed by the runs here; the named file keeps any real printer out of it. The
  // terminal runs keep their race record in the private folder, the scripted ones none.
  setup.terminalEnvironment = ChildEnvironment({{"TERM", "xterm-256color"},
                                                {"LANG", "C.UTF-8"},
                                                {"LC_ALL", "C.UTF-8"},
                                                {"LINES", ""},
                                                {"COLUMNS", ""},
                                                {"STRIDEQUILLARY_PRINTER", printer},
                                                {"STRIDEQUILLARY_RECORD", ""},
                                                {"XDG_DATA_HOME", (setup.work / "data").string()}});
  setup.scriptEnvironment =
      ChildEnvironment({{"STRIDEQUILLARY_PRINTER", printer}, {"STRIDEQUILLARY_RECORD", ""}});

  if (wanted("startup")) MeasureStartup(setup);
  if (wanted("terminal")) MeasureTerminal(setup);
  if (wanted("paste")) MeasurePaste(setup);
  if (wanted("memory")) MeasureMemory(setup);
  if (wanted("throughput")) MeasureThroughput(setup);

  std::error_code ignored;
  std::filesystem::remove_all(setup.work, ignored);
  return allMeasured ? 0 : 1;
}
