// The race record's figures: rating a record of 1,000,000 horses again with --rate (horses a
// second, the time as a multiple of cat's reading of the same file, and the program's peak
// memory, as reports, as rows and as the method's summary over the results filled in every
// race), the odds line over such a record with every horse's odds (--format line, and the
// summary with the line's record), opening a record that large,
// and what recording adds to a horse's last Enter (appending its row and syncing it to the
// disk, as the entry form has it done). Prints one line per figure, "name: value unit"; exits 1
// when a figure could not be measured.
//
//   sq_record_bench PROGRAM

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "records/race_record.h"
#include "records/record_row.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kHorses = 1000000;
constexpr int kAppends = 400;
// The runs of each --format and of cat whose median is taken.
constexpr int kRatingRuns = 7;
constexpr const char* kCat = "/bin/cat";

bool allMeasured = true;

void Figure(const std::string& name, double value, int decimals, const std::string& unit) {
  std::printf("%s: %.*f %s\n", name.c_str(), decimals, value, unit.c_str());
  std::fflush(stdout);
}

void Missing(const std::string& name, const std::string& why) {
  allMeasured = false;
  std::printf("%s: unavailable (%s)\n", name.c_str(), why.c_str());
  std::fflush(stdout);
}

// A horse of the kind a race card gives, its answers varied with its number.
sq::TypedHorse Horse(int n) {
  sq::TypedHorse horse;
  horse.name = std::to_string(n % 10 + 1) + " Pacer " + std::to_string(n);
  horse.postThisRace = static_cast<float>(n % 10 + 1);
  if (sq::AsksTier(horse.postThisRace)) horse.tierThisRace = static_cast<float>(n % 2 + 1);
  horse.postLastRace = static_cast<float>((n / 10) % 8 + 1);
  horse.finalTime = "20" + std::to_string(n % 10) + std::to_string(n % 5);
  horse.classMove = static_cast<sq::ClassMove>(n % 3);
  horse.stretchGain = static_cast<float>(n % 7) / 2;
  horse.driverChoice = static_cast<float>(n % 4 + 1);
  horse.parkedOutSigns = static_cast<float>(n % 3);
  horse.racesThisYear = n % 4 == 0 ? sq::kNoRaceFigure : static_cast<float>(10 + n % 30);
  if (sq::AsksWins(horse.racesThisYear)) horse.wins = static_cast<float>(n % 9);
  horse.variantChoice = static_cast<float>(n % 5 + 1);
  return horse;
}

// The result of horse n, its race run: in each race of ten, a finishing order of its own, and
// the winner's payoff.
sq::HorseFinish Result(int n) {
  const int race = n / 10 + 1;
  const int place = (n % 10 - race % 10 + 10) % 10 + 1;
  if (place != 1) return {false, place, std::nullopt};
  return {false, place, 220 + race * 37 % 3000};
}

// The board's odds of horse n, from the short price of a favourite to the long shot's.
sq::BoardOdds Odds(int n) {
  constexpr sq::BoardOdds kOdds[] = {{1, 2, false},  {4, 5, false},  {6, 5, false}, {2, 1, false},
                                     {5, 2, false},  {7, 2, false},  {9, 2, false}, {6, 1, false},
                                     {12, 1, false}, {25, 1, false}, {75, 10, true}};
  return kOdds[static_cast<std::size_t>(n * 7 + n / 10) % std::size(kOdds)];
}

// A record of that many horses, races of ten, every result filled in, and with `odds` every
// horse's odds.
void WriteRecord(const std::string& path, bool odds = false) {
  std::ofstream out(path, std::ios::binary);
  out << sq::RecordHeader();
  for (int n = 0; n < kHorses; ++n) {
    const sq::TypedHorse horse = Horse(n);
    sq::RecordRow row{n / 10 + 1, "2026-05-01T19:30:00", horse,
                      sq::ComputeRating(sq::AnswersOf(horse)), Result(n)};
    if (odds) row.odds = Odds(n);
    out << sq::RecordLine(row);
  }
}

struct Run {
  bool ended = false;
  double seconds = 0;
  long peakKiB = 0;
};

// The program with the arguments, standard input and output on /dev/null.
Run RunProgram(const std::string& program, std::vector<std::string> args) {
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const auto started = Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  Run run;
  int status = 0;
  rusage usage{};
  if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) return run;
  run.seconds = std::chrono::duration<double>(Clock::now() - started).count();
  run.ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  run.peakKiB = usage.ru_maxrss;
  return run;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// --rate with each --format, beside `cat FILE > /dev/null` of the same record: the runs
// interleaved (cat, then each format, kRatingRuns times over), so that a machine busy for a
// while slows them alike, and the median of each taken.
void MeasureRating(const std::string& program, const std::string& record) {
  // Each --format, and the name its figures take.
  const std::pair<const char*, const char*> kinds[] = {
      {"report", "reports"}, {"csv", "rows"}, {"summary", "summary"}};
  constexpr std::size_t kKinds = std::size(kinds);
  std::vector<double> catSeconds;
  std::vector<double> seconds[kKinds];
  std::vector<double> peaks[kKinds];
  bool ended[kKinds] = {true, true, true};
  bool catEnded = true;
  for (int run = 0; run < kRatingRuns; ++run) {
    const Run cat = RunProgram(kCat, {record});
    catEnded = catEnded && cat.ended;
    catSeconds.push_back(cat.seconds);
    for (std::size_t kind = 0; kind < kKinds; ++kind) {
      if (!ended[kind]) continue;
      const Run one = RunProgram(program, {"--rate", record, "--format", kinds[kind].first});
      ended[kind] = one.ended;
      seconds[kind].push_back(one.seconds);
      peaks[kind].push_back(static_cast<double>(one.peakKiB) / 1024.0);
    }
  }
  const double catMedian = Median(catSeconds);
  if (catEnded) Figure("cat_1m_horses", catMedian * 1000, 1, "ms");
  if (!catEnded) Missing("cat_1m_horses", std::string(kCat) + " did not end with status 0");
  for (std::size_t kind = 0; kind < kKinds; ++kind) {
    const std::string speed = std::string("rate_1m_horses_") + kinds[kind].second;
    const std::string times = std::string("rate_1m_times_cat_") + kinds[kind].second;
    const std::string memory = std::string("rate_1m_peak_rss_") + kinds[kind].second;
    if (!ended[kind]) {
      for (const std::string& name : {speed, times, memory}) {
        Missing(name, "--rate did not end with status 0");
      }
      continue;
    }
    const double median = Median(seconds[kind]);
    Figure(speed, kHorses / median, 0, "horses/s");
    if (catEnded) Figure(times, median / catMedian, 1, "times cat");
    if (!catEnded) Missing(times, std::string(kCat) + " did not end with status 0");
    Figure(memory, Median(peaks[kind]), 2, "MiB");
  }
}

// The odds line over the same million horses, each with the board's odds: --format line and the
// summary with the line's record, each beside cat of that record, the runs interleaved and the
// median of each taken as above.
void MeasureLine(const std::string& program, const std::string& record) {
  const char* const kinds[] = {"line", "summary"};
  std::vector<double> catSeconds;
  std::vector<Run> runs[std::size(kinds)];
  for (int run = 0; run < kRatingRuns; ++run) {
    catSeconds.push_back(RunProgram(kCat, {record}).seconds);
    for (std::size_t kind = 0; kind < std::size(kinds); ++kind) {
      runs[kind].push_back(RunProgram(program, {"--rate", record, "--format", kinds[kind]}));
    }
  }
  const double catMedian = Median(catSeconds);
  Figure("cat_1m_horses_with_odds", catMedian * 1000, 1, "ms");
  for (std::size_t kind = 0; kind < std::size(kinds); ++kind) {
    const std::string name = std::string("odds_line_1m_") + kinds[kind];
    std::vector<double> seconds;
    std::vector<double> peaks;
    for (const Run& one : runs[kind]) {
      if (!one.ended) {
        Missing(name, "--rate did not end with status 0");
        seconds.clear();
        break;
      }
      seconds.push_back(one.seconds);
      peaks.push_back(static_cast<double>(one.peakKiB) / 1024.0);
    }
    if (seconds.empty()) continue;
    Figure(name + "_horses", kHorses / Median(seconds), 0, "horses/s");
    Figure(name + "_times_cat", Median(seconds) / catMedian, 1, "times cat");
    Figure(name + "_peak_rss", Median(peaks), 2, "MiB");
  }
}

void MeasureOpening(const std::string& record) {
  std::string problem;
  const auto started = Clock::now();
  const auto opened = sq::RaceRecord::Open(record, problem);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
  if (!opened) {
    Missing("record_open_1m_horses", problem);
    return;
  }
  Figure("record_open_1m_horses", ms, 1, "ms");
}

// Each horse appended as the entry form has it done after the last Enter, ten to a race, into a
// record that grows from empty; the time of each append, the sync included.
void MeasureAppending(const std::filesystem::path& folder) {
  std::string problem;
  const auto record = sq::RaceRecord::Open((folder / "appended/races.csv").string(), problem);
  if (!record) {
    for (const char* name : {"record_append_median", "record_append_p99", "record_append_max"}) {
      Missing(name, problem);
    }
    return;
  }
  std::vector<double> times;
  for (int n = 0; n < kAppends; ++n) {
    const sq::TypedHorse horse = Horse(n);
    const auto started = Clock::now();
    const auto failed =
        record->Append({horse, sq::ComputeRating(sq::AnswersOf(horse)), n % 10 + 1});
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
    if (failed) {
      Missing("record_append_median", "a row was not written: " + *failed);
      return;
    }
  }
  std::sort(times.begin(), times.end());
  Figure("record_append_median", times[times.size() / 2], 3, "ms");
  Figure("record_append_p99", times[times.size() * 99 / 100], 3, "ms");
  Figure("record_append_max", times.back(), 3, "ms");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || ::access(argv[1], X_OK) != 0) {
    std::fprintf(stderr, "usage: sq_record_bench PROGRAM\n");
    return 2;
  }
  char folder[] = "/tmp/sq-record-bench-XXXXXX";
  if (::mkdtemp(folder) == nullptr) {
    std::perror("mkdtemp");
    return 2;
  }
  const std::filesystem::path work = folder;
  // The appends first, on a quiet disk: the writing back of the large record would hold up the
  // sync of each row.
  ::sync();
  MeasureAppending(work);
  const std::string record = (work / "races.csv").string();
  WriteRecord(record);
  MeasureRating(argv[1], record);
  MeasureOpening(record);
  const std::string withOdds = (work / "odds.csv").string();
  WriteRecord(withOdds, true);
  MeasureLine(argv[1], withOdds);
  if (const char* keep = std::getenv("SQ_KEEP_RECORD")) {
    std::filesystem::rename(record, keep);
  }
  std::error_code ignored;
  std::filesystem::remove_all(work, ignored);
  return allMeasured ? 0 : 1;
}
