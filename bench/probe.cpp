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

#include "bench/pty_session.h"
#include "bench/scripted_run.h"

#ifndef SQ_PROGRAM_PATH
#define SQ_PROGRAM_PATH "stridequillary"
#endif

namespace sqbench {
namespace {

bool verbose = false;
int logFd = -1;  // --log FILE: the raw terminal output of the interactive run
bool allMeasured = true;

void Figure(const std::string& name, const std::string& value, const std::string& unit) {
  std::printf("%s: %s %s\n", name.c_str(), value.c_str(), unit.c_str());
  std::fflush(stdout);
}

void Missing(const std::string& name, const std::string& why) {
  allMeasured = false;
  const std::string firstLine = why.substr(0, why.find('\n'));
  std::printf("%s: unavailable (%s)\n", name.c_str(), firstLine.c_str());
  std::fflush(stdout);
  if (why.find('\n') != std::string::npos)
    std::fprintf(stderr, "%s: %s\n", name.c_str(), why.c_str());
}

void Note(const std::string& text) {
  if (verbose) std::fprintf(stderr, "  %s\n", text.c_str());
}

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Runs one group of figures; a failure marks the figures it had not printed yet as missing.
void Group(const std::vector<std::string>& figures,
           const std::function<void(std::set<std::string>&)>& body) {
  std::set<std::string> done;
  try {
    body(done);
  } catch (const std::exception& error) {
    bool reported = false;
    for (const auto& name : figures) {
      if (!done.count(name)) {
        Missing(name, error.what());
        reported = true;
      }
    }
    if (!reported) {
      allMeasured = false;
      std::fprintf(stderr, "sq_probe: after the figures: %s\n", error.what());
    }
  }
}

struct Setup {
  std::string program;
  std::filesystem::path work;  // a private folder for scripts and the printer file
  std::vector<std::string> terminalEnvironment;
  std::vector<std::string> scriptEnvironment;
};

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

// The interactive figures, all from one run on a terminal through one race.
void MeasureTerminal(const Setup& setup) {
  const std::vector<std::string> figures = {"output_bytes_new_screen_menu",
                                            "idle_cpu_main_menu",
                                            "output_bytes_new_screen_guidance",
                                            "idle_cpu_continue_prompt",
                                            "output_bytes_new_screen_entry",
                                            "output_bytes_typed_char_max",
                                            "output_bytes_typed_char_mean",
                                            "output_bytes_refused_answer",
                                            "output_bytes_new_screen_ratings",
                                            "idle_cpu_hardcopy",
                                            "idle_cpu_alignment"};
  Group(figures, [&](std::set<std::string>& done) {
    auto figure = [&](const std::string& name, const std::string& value, const std::string& unit) {
      Figure(name, value, unit);
      done.insert(name);
    };
    const Milliseconds quiet(250);
    const Milliseconds screenLimit(8000);
    PtySession session(setup.program, setup.terminalEnvironment);
    session.LogTo(logFd);
    auto settle = [&] { session.ReadUntilQuiet(quiet, Milliseconds(5000)); };
    // Bytes the keys make the program write, until it has been quiet for a while.
    auto bytesFor = [&](std::string_view keys) {
      const std::size_t before = session.BytesWritten();
      session.Type(keys);
      session.ReadUntilQuiet(quiet, Milliseconds(5000));
      return session.BytesWritten() - before;
    };
    auto answer = [&](std::string_view keys, std::string_view next) {
      session.Type(keys);
      session.Expect(next, screenLimit);
      settle();
    };
    // CPU used while waiting 5 s for a key, after 2 s for any pause to pass.
    auto idle = [&](const std::string& name) {
      session.ReadFor(Milliseconds(2000));
      const long before = CpuTicks(session.Pid());
      const long long runBefore = RunNanoseconds(session.Pid());
      const std::size_t bytes = session.ReadFor(Milliseconds(5000));
      const long ticks = CpuTicks(session.Pid()) - before;
      const long long run = RunNanoseconds(session.Pid()) - runBefore;
      Note(name + ": " + std::to_string(ticks) + " ticks, " +
           (runBefore < 0 ? std::string("no schedstat") : Fixed(run / 1000.0, 0) + " us on a CPU") +
           ", " + std::to_string(bytes) + " bytes written while idle");
      figure(name, Fixed(static_cast<double>(ticks) * MillisecondsPerTick(), 0), "ms");
    };

    session.Expect("<press a key>", Milliseconds(5000), PtySession::kRows - 1);
    settle();
    session.Type(" ");
    session.Expect("THE MARSHAL CALLS FOR THE PACERS!", screenLimit);
    settle();
    // The whole screen changes colour and text: the pacers screen gives way to the menu.
    const std::size_t beforeMenu = session.BytesWritten();
    session.Expect("<MAIN MENU>", screenLimit);
    settle();
    figure("output_bytes_new_screen_menu", std::to_string(session.BytesWritten() - beforeMenu),
           "bytes");
    idle("idle_cpu_main_menu");

    std::vector<std::size_t> typed;
    typed.push_back(bytesFor("1"));
    const std::size_t beforeInfo = session.BytesWritten();
    answer("\r", "<PRESS ANY KEY TO CONTINUE>");
    figure("output_bytes_new_screen_guidance", std::to_string(session.BytesWritten() - beforeInfo),
           "bytes");
    idle("idle_cpu_continue_prompt");
    answer(" ", "<MAIN MENU>");

    typed.push_back(bytesFor("4"));
    const std::size_t beforeEntry = session.BytesWritten();
    answer("\r", "No.& Name >");
    figure("output_bytes_new_screen_entry", std::to_string(session.BytesWritten() - beforeEntry),
           "bytes");
    for (const char c : std::string_view("Night Pacer")) typed.push_back(bytesFor({&c, 1}));
    answer("\r", "Post Pos. this race >");
    typed.push_back(bytesFor("1"));
    typed.push_back(bytesFor("1"));
    std::string samples;
    for (const auto n : typed) samples += std::to_string(n) + " ";
    Note("bytes per typed character: " + samples);
    figure("output_bytes_typed_char_max",
           std::to_string(*std::max_element(typed.begin(), typed.end())), "bytes");
    figure("output_bytes_typed_char_mean",
           Fixed(static_cast<double>(std::accumulate(typed.begin(), typed.end(), std::size_t{0})) /
                     static_cast<double>(typed.size()),
                 1),
           "bytes");

    // Post 11 is refused: a beep, the answer blanked, the question asked again in its place.
    const unsigned long bells = session.Screen().Bells();
    const std::size_t refused = bytesFor("\r");
    const std::string postRow = session.Screen().RowText(6);
    Note("after the refused post: row 7 \"" + postRow + "\", " +
         std::to_string(session.Screen().Bells() - bells) + " bell(s)");
    if (postRow.find("Post Pos. this race >") == std::string::npos ||
        postRow.find("11") != std::string::npos) {
      throw ProbeError("the refused post was not blanked and asked again; the screen:\n" +
                       session.Screen().Dump());
    }
    figure("output_bytes_refused_answer", std::to_string(refused), "bytes");

    answer("3\r", "Post Pos. last race >");
    answer("5\r", "This entries final time >");
    answer("2024\r", "Class>");
    answer("U\r", "Stretch gain last race >");
    answer("2\r", "Driver Win Percentage:");
    session.Expect("Your choice >", screenLimit);
    answer("3\r", "# Parked out signs >");
    answer("1\r", "# of races this year (horse) >");
    answer("20\r", "# of wins >");
    answer("3\r", "Track Variant:");
    session.Expect("Your choice >", screenLimit, 19);
    answer("2\r", "No.& Name >");
    answer("XXX\r", "<PRESS ANY KEY FOR RATINGS>");
    const std::size_t beforeRatings = session.BytesWritten();
    answer(" ", "HARDCOPY (Y/N)");
    figure("output_bytes_new_screen_ratings",
           std::to_string(session.BytesWritten() - beforeRatings), "bytes");
    if (!session.Screen().Contains("605")) Note("the ratings table does not show the rating 605");
    Note("the ratings screen as drawn:\n" + session.Screen().Dump());
    idle("idle_cpu_hardcopy");

    answer("Y", "Align paper and press Return");
    idle("idle_cpu_alignment");
    answer("A", "ANOTHER RACE (Y/N)");
    session.Type("N");
    if (!session.WaitForExit(Milliseconds(5000)))
      throw ProbeError("the program did not end after N");
    const int status = *session.WaitStatus();
    if (!WIFEXITED(status))
      throw ProbeError("the program was ended by signal " + std::to_string(WTERMSIG(status)));
    if (WEXITSTATUS(status) != 0) {
      throw ProbeError("the program ended with status " + std::to_string(WEXITSTATUS(status)));
    }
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
