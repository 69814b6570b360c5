// Nanoseconds per call of the number routines: FormatNumber, which writes every number shown or
// printed, and ScanNumber, the number form read by every numeric answer. Each benchmark cycles
// through values of the kinds the program meets; format_number_rating through ratings alone. Prints
// one line per routine, "name: value ns/call"; Google Benchmark's own flags
// (--benchmark_filter=...) still apply.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "numbers/format.h"
#include "numbers/number_form.h"

namespace {

// Ratings and raw speeds in fifths, fractions, negatives, and the exponent form's extremes.
constexpr float kValues[] = {605.0f, 609.0f, 612.5f, -3.0f, 0.0f,      614.0f,
                             1.5f,   -0.25f, 1e12f,  3e-5f, 123456.7f, 16777216.0f};

// Answers as typed: posts, times, choices, and the rarer forms of the number form.
constexpr std::string_view kAnswers[] = {"3",       "2024",   "10",   " 2 024 ", "-5",    ".5",
                                         "1.25E+2", "&HFFFF", "999#", "40000",   "1e-50", "17%"};

void FormatNumberCall(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    std::string text = sq::FormatNumber(kValues[i]);
    benchmark::DoNotOptimize(text);
    i = (i + 1) % std::size(kValues);
  }
}
BENCHMARK(FormatNumberCall)->Name("format_number")->Unit(benchmark::kNanosecond);

// The numbers of the ratings screen and the printed report: ratings and raw speeds.
constexpr float kRatings[] = {605.0f, 609.0f, 768.0f, 770.0f, 612.5f, 598.0f};

void FormatRatingCall(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    std::string text = sq::FormatNumber(kRatings[i]);
    benchmark::DoNotOptimize(text);
    i = (i + 1) % std::size(kRatings);
  }
}
BENCHMARK(FormatRatingCall)->Name("format_number_rating")->Unit(benchmark::kNanosecond);

void ScanNumberCall(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    sq::NumberScan scan = sq::ScanNumber(kAnswers[i]);
    benchmark::DoNotOptimize(scan);
    i = (i + 1) % std::size(kAnswers);
  }
}
BENCHMARK(ScanNumberCall)->Name("scan_number")->Unit(benchmark::kNanosecond);

// Writes "name: value ns/call" for each finished benchmark instead of Google Benchmark's table.
class FigureReporter : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) {
        std::printf("%s: unavailable (%s)\n", run.benchmark_name().c_str(),
                    run.error_message.c_str());
        continue;
      }
      const double nanoseconds = run.GetAdjustedCPUTime() *
                                 benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                                 benchmark::GetTimeUnitMultiplier(run.time_unit);
      std::printf("%s: %.1f ns/call\n", run.benchmark_name().c_str(), nanoseconds);
    }
    std::fflush(stdout);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  FigureReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
