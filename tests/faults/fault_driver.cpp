// Fails, one at a time, the calls the program makes to the C library during one race, in
// scripted use and on a pseudo-terminal, and checks that every run ends cleanly (see
// fault_judge.h). Each function is failed with each error it can return: every call up to a cap,
// then a sample of the later ones. A failing case prints the command line that runs it alone.
//
//   sq_fault_driver PROGRAM PRELOAD KEYS                  every case; status 1 when one fails
//   sq_fault_driver PROGRAM PRELOAD KEYS MODE FUNCTION N ERRNO     one case, told in full
#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/faults/fault_judge.h"
#include "tests/faults/fault_run.h"

namespace sqfaults {
namespace {

// Each function with the errors it can return.
struct Failing {
  const char* function;
  std::vector<int> errors;
};
const Failing kFailing[] = {
    {"write", {EIO, EBADF, ENOSPC, EAGAIN, EINTR}},
    {"read", {EIO, EBADF, EAGAIN, EINTR}},
    {"poll", {EINTR, ENOMEM}},
    {"open", {ENOSPC, EAGAIN, EINTR, ENOMEM}},
    {"close", {EIO, EBADF, ENOSPC, EINTR}},
    {"ioctl", {EIO, EBADF, EINTR}},
    {"tcsetattr", {EIO, EBADF, EINTR}},
    {"fsync", {EIO, ENOSPC, EDQUOT}},
    {"malloc", {ENOMEM}},
    {"calloc", {ENOMEM}},
    {"realloc", {ENOMEM}},
};

// Every call up to the cap is failed, then this many of the later ones, evenly spread. A race
// on the terminal takes seconds (its pauses), one in scripted use milliseconds.
struct Reach {
  unsigned long cap;
  unsigned long sample;
};
constexpr Reach kScriptReach{300, 30};
constexpr Reach kTerminalReach{24, 16};

const char* ModeName(Mode mode) {
  return mode == Mode::Script ? "script" : "terminal";
}

struct Case {
  Mode mode;
  Fault fault;
};

std::vector<unsigned long> CallsToFail(unsigned long count, Reach reach) {
  std::vector<unsigned long> calls;
  for (unsigned long call = 1; call <= std::min(count, reach.cap); ++call) calls.push_back(call);
  if (count > reach.cap) {
    const unsigned long beyond = count - reach.cap;
    for (unsigned long i = 1; i <= reach.sample; ++i) {
      const unsigned long call = reach.cap + (beyond * i + reach.sample - 1) / reach.sample;
      if (call != calls.back()) calls.push_back(call);
    }
  }
  return calls;
}

std::vector<Case> Cases(Mode mode, const Outcome& clean) {
  const Reach reach = mode == Mode::Script ? kScriptReach : kTerminalReach;
  std::vector<Case> cases;
  for (const Failing& failing : kFailing) {
    const auto counted = clean.counts.find(failing.function);
    const unsigned long count = counted == clean.counts.end() ? 0 : counted->second;
    for (const unsigned long call : CallsToFail(count, reach)) {
      for (const int error : failing.errors)
        cases.push_back({mode, {failing.function, call, error}});
    }
  }
  return cases;
}

std::string CommandLine(const Setup& setup, const Case& c) {
  return "tests/faults/sq_fault_driver " + setup.program + " " + setup.preload + " " + setup.keys +
         " " + ModeName(c.mode) + " " + c.fault.function + " " + std::to_string(c.fault.call) +
         " " + std::to_string(c.fault.error);
}

std::string Described(const Case& c) {
  return std::string(ModeName(c.mode)) + " " + c.fault.function + " #" +
         std::to_string(c.fault.call) + " " + ::strerrorname_np(c.fault.error);
}

// The runs, as many at once as `jobs`, each in a process of its own that reports its verdict
// through a pipe: one line, "+" or "-" then what came of it.
std::vector<Verdict> RunAll(const Setup& setup, const std::map<Mode, Outcome>& clean,
                            const std::vector<Case>& cases, std::size_t jobs) {
  std::vector<Verdict> verdicts(cases.size());
  std::map<pid_t, std::pair<std::size_t, int>> running;  // runner: case, pipe
  std::size_t next = 0;
  while (next < cases.size() || !running.empty()) {
    while (next < cases.size() && running.size() < jobs) {
      int channel[2];
      if (::pipe(channel) != 0) std::abort();
      const pid_t runner = ::fork();
      if (runner == 0) {
        ::close(channel[0]);
        const Case& c = cases[next];
        const Verdict verdict =
            Judge(clean.at(c.mode), Run(setup, c.mode, c.fault), c.mode, c.fault);
        const std::string line = (verdict.passed ? "+" : "-") + verdict.what;
        if (::write(channel[1], line.data(), line.size()) < 0) ::_exit(2);
        ::_exit(0);
      }
      ::close(channel[1]);
      running[runner] = {next++, channel[0]};
    }
    int status = 0;
    const pid_t done = ::wait(&status);
    const auto found = running.find(done);
    if (found == running.end()) continue;
    const auto [index, fd] = found->second;
    std::string line;
    char bytes[512];
    for (ssize_t got; (got = ::read(fd, bytes, sizeof bytes)) > 0;) line.append(bytes, got);
    ::close(fd);
    verdicts[index] = line.empty() ? Verdict{false, "the runner itself failed"}
                                   : Verdict{line[0] == '+', line.substr(1)};
    running.erase(found);
  }
  return verdicts;
}

// One line a function and error: the runs in each mode, and those that failed.
void PrintTable(const std::vector<Case>& cases, const std::vector<Verdict>& verdicts) {
  std::map<std::string, std::map<Mode, std::pair<int, int>>> table;  // "write EIO": runs, failed
  std::map<std::string, int> endings;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string key = cases[i].fault.function + " " + ::strerrorname_np(cases[i].fault.error);
    auto& cell = table[key][cases[i].mode];
    ++cell.first;
    if (!verdicts[i].passed) ++cell.second;
    if (verdicts[i].passed) ++endings[verdicts[i].what];
  }
  std::printf("%-18s %18s %18s\n", "call failed", "script runs", "terminal runs");
  for (const Failing& failing : kFailing) {
    for (const int error : failing.errors) {
      const std::string key = std::string(failing.function) + " " + ::strerrorname_np(error);
      auto& row = table[key];
      const auto cell = [&row](Mode mode) {
        const auto [runs, failed] = row[mode];
        return std::to_string(runs) +
               (failed > 0 ? " (" + std::to_string(failed) + " FAILED)" : "");
      };
      std::printf("%-18s %18s %18s\n", key.c_str(), cell(Mode::Script).c_str(),
                  cell(Mode::Terminal).c_str());
    }
  }
  for (const auto& [ending, count] : endings) std::printf("ended %s: %d\n", ending.c_str(), count);
}

int RunOne(const Setup& setup, const Case& c) {
  const Outcome clean = Run(setup, c.mode, {});
  const Outcome run = Run(setup, c.mode, c.fault);
  const Verdict verdict = Judge(clean, run, c.mode, c.fault);
  std::printf("%s: %s\n", Described(c).c_str(), verdict.what.c_str());
  std::printf("status %d, signal %d%s, the call %s\n", run.status, run.signal,
              run.hung ? ", hung" : "",
              run.failedCall ? ("failed, made by " + run.failedIn).c_str() : "never made");
  std::printf("standard error:\n%s", run.errors.c_str());
  if (!run.notGivenBack.empty()) std::printf("not given back: %s\n", run.notGivenBack.c_str());
  std::printf(
      "last screen:\n%s\nthe run without a failed call ended on:\n%s\n",
      std::string(
          run.shown.substr(run.shown.rfind('\f') == std::string::npos ? 0 : run.shown.rfind('\f')))
          .c_str(),
      std::string(clean.shown.substr(
                      clean.shown.rfind('\f') == std::string::npos ? 0 : clean.shown.rfind('\f')))
          .c_str());
  return verdict.passed ? 0 : 1;
}

int RunEvery(const Setup& setup) {
  std::map<Mode, Outcome> clean;
  std::vector<Case> cases;
  for (const Mode mode : {Mode::Terminal, Mode::Script}) {
    clean[mode] = Run(setup, mode, {});
    const Outcome& run = clean[mode];
    if (run.status != 0 || !run.errors.empty() || run.printed.empty()) {
      std::printf("the %s race without a failed call ends with status %d: %s\n", ModeName(mode),
                  run.status, run.errors.c_str());
      return 1;
    }
    // The race typed at the terminal is kept in the race record, and each row synced.
    const auto synced = run.counts.find("fsync");
    if (mode == Mode::Terminal && (synced == run.counts.end() || synced->second == 0)) {
      std::printf("the terminal race's record was never synced\n");
      return 1;
    }
    std::printf("calls in the %s race:", ModeName(mode));
    for (const Failing& failing : kFailing) {
      const auto counted = run.counts.find(failing.function);
      std::printf(" %s %lu", failing.function, counted == run.counts.end() ? 0 : counted->second);
    }
    std::printf("\n");
    for (const Case& c : Cases(mode, run)) cases.push_back(c);
  }
  // The terminal's runs mostly wait (the race's pauses): many more of them than processors.
  cpu_set_t usable;
  CPU_ZERO(&usable);
  const long processors = ::sched_getaffinity(0, sizeof usable, &usable) == 0
                              ? std::max(1, CPU_COUNT(&usable))
                              : std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN));
  const auto jobs = static_cast<std::size_t>(std::clamp(processors * 4, 16L, 64L));
  const std::vector<Verdict> verdicts = RunAll(setup, clean, cases, jobs);
  PrintTable(cases, verdicts);
  int failures = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    if (verdicts[i].passed) continue;
    ++failures;
    std::printf("FAILED %s: %s\n  %s\n", Described(cases[i]).c_str(), verdicts[i].what.c_str(),
                CommandLine(setup, cases[i]).c_str());
  }
  std::printf("%zu runs, %d failed\n", cases.size(), failures);
  return failures == 0 ? 0 : 1;
}

}  // namespace
}  // namespace sqfaults

int main(int argc, char** argv) {
  using namespace sqfaults;
  if (argc != 4 && argc != 8) {
    std::fprintf(stderr, "usage: %s PROGRAM PRELOAD KEYS [MODE FUNCTION N ERRNO]\n", argv[0]);
    return 2;
  }
  const Setup setup{argv[1], argv[2], argv[3]};
  if (argc == 4) return RunEvery(setup);
  const Mode mode = std::string(argv[4]) == "script" ? Mode::Script : Mode::Terminal;
  return RunOne(setup, {mode, {argv[5], std::stoul(argv[6]), std::stoi(argv[7])}});
}
