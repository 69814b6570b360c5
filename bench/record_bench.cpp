// The race record's figures: rating a card of 1,000,000 horses again with --rate (horses a
// second, the time as a multiple of cat's reading of the same file, and the program's peak
// memory, as reports, as rows and as the method's summary), the odds line over the same card
// with every horse's odds (--format line, and the summary with the line's record), the peak
// memory of rating a card of 10,000,000 horses, opening a record of a million, and what
// recording adds to a horse's last Enter (appending its row and syncing it to the disk, as the
// entry form has it done). Prints one line per figure, "name: value unit"; exits 1 when a figure
// could not be measured.
//
//   sq_record_bench PROGRAM
//   sq_record_bench --card HORSES [--odds]    the card of that many horses, on standard output

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "records/race_record.h"
#include "records/record_row.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr long kHorses = 1'000'000;
constexpr long kManyHorses = 10'000'000;
constexpr int kAppends = 400;
// The runs of each --format and of cat whose median is taken.
constexpr int kRatingRuns = 7;
constexpr const char* kCat = "/bin/cat";
constexpr const char* kTaskset = "/usr/bin/taskset";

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

// A number drawn from n, the same in every run and spread as a random one is (the finishing
// step of splitmix64).
std::uint64_t Draw(std::uint64_t n) {
  n += 0x9E3779B97F4A7C15;
  n = (n ^ (n >> 30)) * 0xBF58476D1CE4E5B9;
  n = (n ^ (n >> 27)) * 0x94D049BB133111EB;
  return n ^ (n >> 31);
}

// Names as a card prints them: two words, about 3 in 100 with a comma or quotes in them (a CSV
// cell in quotes) and about 3 in 100 with a letter from beyond ASCII (code page 437's).
constexpr std::array<std::string_view, 16> kFirstWords = {
    "Western", "Sunny",  "Major",  "Bye Bye", "Rocknroll", "Lucky", "Windsong", "Art",
    "Cam's",   "Silver", "Shadow", "Dream",   "Somebeach", "Mach",  "Always",   "Royal"};
constexpr std::array<std::string_view, 16> kSecondWords = {
    "Hanover", "Dancer", "Jet",   "Byrd",     "Star",   "Express", "Legacy", "Bluechip",
    "Lane",    "Terror", "Bunny", "Seelster", "Knight", "Blue",    "As",     "Fella"};
// (In octal, which ends after three digits: \202 is code 0x82, é.)
constexpr std::array<std::string_view, 6> kAccentedWords = {"Ren\202e", "Cl\202o",   "M\201nchen",
                                                            "Se\244or", "Gar\207on", "K\224nig"};
constexpr std::array<std::string_view, 4> kQuotedNames = {"Smith, Jr", "The \"Flash\"",
                                                          "Bret, Hanover", "Big \"Al\""};

std::string Name(std::uint64_t draw) {
  const std::uint64_t kind = draw % 100;
  if (kind < 3) return std::string(kQuotedNames[draw / 100 % kQuotedNames.size()]);
  std::string name(kFirstWords[draw / 100 % kFirstWords.size()]);
  name += ' ';
  if (kind < 6) return name += kAccentedWords[draw / 1600 % kAccentedWords.size()];
  return name += kSecondWords[draw / 1600 % kSecondWords.size()];
}

// Final times from 1:55 to 2:04, as four digits.
constexpr std::array<const char*, 10> kFinalTimes = {"1552", "1563", "1574", "1580", "1591",
                                                     "2002", "2013", "2024", "2030", "2041"};

// The horse in the given post of its race, its answers varied with its draw.
sq::TypedHorse Horse(int post, std::uint64_t draw) {
  sq::TypedHorse horse;
  horse.name = Name(draw);
  horse.postThisRace = static_cast<float>(post);
  if (sq::AsksTier(horse.postThisRace)) horse.tierThisRace = static_cast<float>(draw >> 20 & 1) + 1;
  horse.postLastRace = static_cast<float>((draw >> 21) % 10 + 1);
  if (sq::AsksTier(horse.postLastRace)) horse.tierLastRace = static_cast<float>(draw >> 25 & 1) + 1;
  horse.finalTime = kFinalTimes[(draw >> 26) % kFinalTimes.size()];
  horse.classMove = static_cast<sq::ClassMove>((draw >> 30) % 3);
  horse.stretchGain = static_cast<float>((draw >> 32) % 9) / 2;
  horse.driverChoice = static_cast<float>((draw >> 36) % 4 + 1);
  horse.parkedOutSigns = static_cast<float>((draw >> 38) % 3);
  const std::uint64_t races = (draw >> 40) % 40;
  horse.racesThisYear = races < 10 ? sq::kNoRaceFigure : static_cast<float>(races);
  if (sq::AsksWins(horse.racesThisYear)) horse.wins = static_cast<float>((draw >> 46) % 9);
  horse.variantChoice = static_cast<float>((draw >> 50) % 5 + 1);
  return horse;
}

// The board's odds of a horse, from the short price of a favourite to the long shot's.
sq::BoardOdds Odds(std::uint64_t draw) {
  constexpr sq::BoardOdds kOdds[] = {{1, 2, false},  {4, 5, false},  {6, 5, false}, {2, 1, false},
                                     {5, 2, false},  {7, 2, false},  {9, 2, false}, {6, 1, false},
                                     {12, 1, false}, {25, 1, false}, {75, 10, true}};
  return kOdds[draw % std::size(kOdds)];
}

// A card like a real one, its races in rising order, each race's rows together: fields of 6 to
// 10 horses, about 4 in 100 scratched; 3 races in 100 still without a result; in the others a
// finishing order, a dead heat in 3 races in 100 (two horses given the same place, 1st, 2nd or
// 3rd), the winners' payoffs, and a winner without one in 1 race in 100; with `odds`, the
// board's odds of every horse that runs. Written to `fd` in pieces, `horses` rows after the
// header; false when a write fails.
bool WriteCard(int fd, long horses, bool odds = false) {
  std::string text = sq::RecordHeader();
  const auto flush = [fd, &text]() {
    for (std::size_t done = 0; done < text.size();) {
      const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) return false;
      done += static_cast<std::size_t>(wrote);
    }
    text.clear();
    return true;
  };
  long written = 0;
  for (std::int64_t race = 1; written < horses; ++race) {
    const std::uint64_t draw = Draw(static_cast<std::uint64_t>(race));
    const int field =
        static_cast<int>(std::min<long>(6 + static_cast<long>(draw % 5), horses - written));
    const bool hasResult = draw / 5 % 100 >= 3;
    const int deadHeat = draw / 500 % 100 < 3 ? static_cast<int>(draw / 50000 % 3) + 1 : 0;
    const bool paid = draw / 150000 % 100 != 0;
    // The finishing order of the horses that run: by a draw of each.
    std::array<std::pair<std::uint64_t, int>, 10> order{};
    std::array<sq::RecordRow, 10> rows{};
    int running = 0;
    for (int post = 1; post <= field; ++post) {
      const std::uint64_t horseDraw = Draw(static_cast<std::uint64_t>(written + post) << 1 | 1);
      sq::RecordRow& row = rows[static_cast<std::size_t>(post - 1)];
      row.race = race;
      row.entered = "2026-05-01T19:30:00";
      row.horse = Horse(post, horseDraw);
      row.result = sq::ComputeRating(sq::AnswersOf(row.horse));
      row.finish.scratched = horseDraw >> 56 < 10;  // 10 in 256
      if (odds && !row.finish.scratched) row.odds = Odds(horseDraw >> 12);
      if (!row.finish.scratched)
        order[static_cast<std::size_t>(running++)] = {horseDraw >> 8, post};
    }
    std::sort(order.begin(), order.begin() + running);
    for (int rank = 0; hasResult && rank < running; ++rank) {
      // A dead heat at a place: the horse after gets the same place, and the next one after it
      // the place after both.
      const int place = rank == deadHeat && deadHeat > 0 ? rank : rank + 1;
      sq::HorseFinish& finish =
          rows[static_cast<std::size_t>(order[static_cast<std::size_t>(rank)].second - 1)].finish;
      finish.place = place;
      if (place == 1 && paid)
        finish.payoffCents = 220 + static_cast<std::int64_t>((draw >> 32) % 4800);
    }
    for (int post = 0; post < field; ++post)
      text += sq::RecordLine(rows[static_cast<std::size_t>(post)]);
    written += field;
    if (text.size() >= (1u << 20) && !flush()) return false;
  }
  return flush();
}

struct Run {
  bool ended = false;
  double seconds = 0;
  long peakKiB = 0;
};

// The core every timed run is pinned to: the last one this benchmark may run on.
std::string PinnedCore() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  int core = 0;
  if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (CPU_ISSET(cpu, &allowed)) core = cpu;
    }
  }
  return std::to_string(core);
}

// The program with the arguments, pinned to one core by taskset, standard input from `input`
// (/dev/null when it is -1) and standard output on /dev/null. Every timed run, cat's and the
// program's alike, starts so.
Run RunProgram(const std::string& program, std::vector<std::string> args, int input = -1) {
  static const std::string core = PinnedCore();
  args.insert(args.begin(), {kTaskset, "-c", core, program});
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const auto started = Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(input >= 0 ? input : null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::execv(kTaskset, argv.data());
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

// Each --format, and the name its figures take.
constexpr std::pair<const char*, const char*> kFormats[] = {
    {"report", "reports"}, {"csv", "rows"}, {"summary", "summary"}};
constexpr std::size_t kFormatCount = std::size(kFormats);

// --rate with each --format, beside `cat FILE > /dev/null` of the same record, each started
// alike: the runs interleaved (cat, then each format, kRatingRuns times over), so that a
// machine busy for a while slows them alike, and the median of each taken.
void MeasureRating(const std::string& program, const std::string& record) {
  std::vector<double> catSeconds;
  std::vector<double> seconds[kFormatCount];
  std::vector<double> peaks[kFormatCount];
  bool ended[kFormatCount] = {true, true, true};
  bool catEnded = true;
  for (int run = 0; run < kRatingRuns; ++run) {
    const Run cat = RunProgram(kCat, {record});
    catEnded = catEnded && cat.ended;
    catSeconds.push_back(cat.seconds);
    for (std::size_t kind = 0; kind < kFormatCount; ++kind) {
      if (!ended[kind]) continue;
      const Run one = RunProgram(program, {"--rate", record, "--format", kFormats[kind].first});
      ended[kind] = one.ended;
      seconds[kind].push_back(one.seconds);
      peaks[kind].push_back(static_cast<double>(one.peakKiB) / 1024.0);
    }
  }
  const double catMedian = Median(catSeconds);
  if (catEnded) Figure("cat_1m_horses", catMedian * 1000, 1, "ms");
  if (!catEnded) Missing("cat_1m_horses", std::string(kCat) + " did not end with status 0");
  for (std::size_t kind = 0; kind < kFormatCount; ++kind) {
    const std::string speed = std::string("rate_1m_horses_") + kFormats[kind].second;
    const std::string times = std::string("rate_1m_times_cat_") + kFormats[kind].second;
    const std::string memory = std::string("rate_1m_peak_rss_") + kFormats[kind].second;
    if (!ended[kind]) {
      for (const std::string& name : {speed, times, memory}) {
        Missing(name, "--rate did not end with status 0");
      }
      continue;
    }
    const double median = Median(seconds[kind]);
    Figure(speed, static_cast<double>(kHorses) / median, 0, "horses/s");
    if (catEnded) Figure(times, median / catMedian, 1, "times cat");
    if (!catEnded) Missing(times, std::string(kCat) + " did not end with status 0");
    Figure(memory, Median(peaks[kind]), 2, "MiB");
  }
}

// The odds line over the card with every horse's odds: --format line and the summary with the
// line's record, each beside cat of that record, the runs interleaved and the median of each
// taken as above.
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
    Figure(name + "_horses", static_cast<double>(kHorses) / Median(seconds), 0, "horses/s");
    Figure(name + "_times_cat", Median(seconds) / catMedian, 1, "times cat");
    Figure(name + "_peak_rss", Median(peaks), 2, "MiB");
  }
}

// The peak memory of --rate with each --format over a card of kManyHorses, read from a pipe
// that a child of this benchmark writes the card into as it is read.
void MeasureManyHorses(const std::string& program) {
  for (const auto& [format, name] : kFormats) {
    const std::string figure = std::string("rate_10m_peak_rss_") + name;
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
      Missing(figure, "no pipe");
      continue;
    }
    const pid_t writer = ::fork();
    if (writer == 0) {
      ::close(pipe[0]);
      ::_exit(WriteCard(pipe[1], kManyHorses) ? 0 : 1);
    }
    ::close(pipe[1]);
    const Run run =
        writer < 0 ? Run{} : RunProgram(program, {"--rate", "-", "--format", format}, pipe[0]);
    ::close(pipe[0]);
    int status = 0;
    if (writer > 0 && ::waitpid(writer, &status, 0) != writer) status = 1;
    if (!run.ended || status != 0) {
      Missing(figure, "--rate or the card's writer did not end with status 0");
      continue;
    }
    Figure(figure, static_cast<double>(run.peakKiB) / 1024.0, 2, "MiB");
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
    const sq::TypedHorse horse = Horse(n % 10 + 1, Draw(static_cast<std::uint64_t>(n)));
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
  if ((argc == 3 || argc == 4) && std::string_view(argv[1]) == "--card") {
    const bool odds = argc == 4 && std::string_view(argv[3]) == "--odds";
    return WriteCard(STDOUT_FILENO, std::atol(argv[2]), odds) ? 0 : 1;
  }
  if (argc != 2 || ::access(argv[1], X_OK) != 0) {
    std::fprintf(stderr, "usage: sq_record_bench PROGRAM | --card HORSES [--odds]\n");
    return 2;
  }
  // A run that ends early leaves the card's writer with a pipe nobody reads: it ends there.
  ::signal(SIGPIPE, SIG_IGN);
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
  const int card = ::open(record.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const bool written = card >= 0 && WriteCard(card, kHorses);
  if (card >= 0) ::close(card);
  if (written) {
    MeasureRating(argv[1], record);
    MeasureOpening(record);
  } else {
    Missing("cat_1m_horses", "the card could not be written in /tmp");
  }
  const std::string withOdds = (work / "odds.csv").string();
  const int oddsCard = ::open(withOdds.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const bool oddsWritten = oddsCard >= 0 && WriteCard(oddsCard, kHorses, true);
  if (oddsCard >= 0) ::close(oddsCard);
  if (oddsWritten) {
    MeasureLine(argv[1], withOdds);
  } else {
    Missing("cat_1m_horses_with_odds", "the card could not be written in /tmp");
  }
  MeasureManyHorses(argv[1]);
  if (const char* keep = std::getenv("SQ_KEEP_RECORD")) {
    std::filesystem::rename(record, keep);
  }
  std::error_code ignored;
  std::filesystem::remove_all(work, ignored);
  return allMeasured ? 0 : 1;
}
