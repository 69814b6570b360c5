// Nanoseconds per call of the number and text routines under the screens and the record:
// FormatNumber, which writes every number shown or printed; ScanNumber and ParseNumberAnswer, the
// number form read by every numeric answer and record cell; ExactText, which writes the record's
// numbers; and the code page's text both ways, for names. Each benchmark cycles through inputs of
// the kinds the program meets, and the routines with a short path are measured beside their
// general path alone ("_full"). Prints one line per routine, "name: value ns/call"; Google
// Benchmark's own flags (--benchmark_filter=...) still apply.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "numbers/answers.h"
#include "numbers/exact_text.h"
#include "numbers/format.h"
#include "numbers/general_paths.h"
#include "numbers/number_form.h"
#include "text/cp437.h"

namespace {

// Ratings and raw speeds in fifths, fractions, negatives, and the exponent form's extremes.
constexpr float kValues[] = {605.0f, 609.0f, 612.5f, -3.0f, 0.0f,      614.0f,
                             1.5f,   -0.25f, 1e12f,  3e-5f, 123456.7f, 16777216.0f};

// The numbers of the ratings screen and the printed report: ratings and raw speeds.
constexpr float kRatings[] = {605.0f, 609.0f, 768.0f, 770.0f, 612.5f, 598.0f};

// The numbers of a record's row: a race, posts, a tier, choices, races and wins, the figures.
constexpr float kRecordNumbers[] = {1250.0f, 3.0f,  9.0f, 2.0f,   2.5f,   3.0f,   0.0f,
                                    999.0f,  20.0f, 3.0f, 605.0f, 609.0f, 597.5f, 100000.0f};

// Answers as typed: posts, times, choices, and the rarer forms of the number form.
constexpr std::string_view kAnswers[] = {"3",       "2024",   "10",   " 2 024 ", "-5",    ".5",
                                         "1.25E+2", "&HFFFF", "999#", "40000",   "1e-50", "17%"};

// A record's number cells as written.
constexpr std::string_view kRecordCells[] = {"1250", "3",  "9", "2",   "2.5", "3",     "0",
                                             "999",  "20", "3", "605", "609", "597.5", "-3"};

// Names of horses: printable ASCII alone, and with letters from the rest of the code page.
constexpr std::string_view kAsciiNames[] = {"1 Night Pacer", "10 Pacer 999990", "O'Hara's Lad"};
constexpr std::string_view kOtherNames[] = {"1 Caf\x82 Pacer",
                                            "2 \x8Erger Stra\xE1"
                                            "e",
                                            "3 Se\xA4or"};
const std::string kAsciiText[] = {sq::CodesToUtf8(kAsciiNames[0]), sq::CodesToUtf8(kAsciiNames[1]),
                                  sq::CodesToUtf8(kAsciiNames[2])};
const std::string kOtherText[] = {sq::CodesToUtf8(kOtherNames[0]), sq::CodesToUtf8(kOtherNames[1]),
                                  sq::CodesToUtf8(kOtherNames[2])};

// The routine on each input in turn.
template <typename Input, std::size_t N, typename Routine>
void CycleThrough(benchmark::State& state, const Input (&inputs)[N], Routine routine) {
  std::size_t i = 0;
  for (auto _ : state) {
    auto result = routine(inputs[i]);
    benchmark::DoNotOptimize(result);
    i = (i + 1) % N;
  }
}

template <typename Input, std::size_t N, typename Routine>
void Measure(const char* name, const Input (&inputs)[N], Routine routine) {
  benchmark::RegisterBenchmark(name, [&inputs, routine](benchmark::State& state) {
    CycleThrough(state, inputs, routine);
  })->Unit(benchmark::kNanosecond);
}

void MeasureEveryRoutine() {
  Measure("format_number", kValues, sq::FormatNumber);
  Measure("format_number_full", kValues, sq::FormatNumberInFull);
  Measure("format_number_rating", kRatings, sq::FormatNumber);
  Measure("format_number_rating_full", kRatings, sq::FormatNumberInFull);
  Measure("scan_number", kAnswers, sq::ScanNumber);
  Measure("scan_number_record", kRecordCells, sq::ScanNumber);
  Measure("parse_number_answer_record", kRecordCells, sq::ParseNumberAnswer);
  Measure("parse_number_answer_record_full", kRecordCells, sq::ParseNumberAnswerInFull);
  Measure("exact_text_record", kRecordNumbers, sq::ExactText);
  Measure("exact_text_record_full", kRecordNumbers, sq::ExactTextInFull);
  Measure("write_exact_text_record", kRecordNumbers, [](float value) {
    static char row[sq::kExactTextMost];
    return sq::WriteExactText(row, value);
  });
  Measure("codes_to_utf8_ascii", kAsciiNames, sq::CodesToUtf8);
  Measure("codes_to_utf8_other", kOtherNames, sq::CodesToUtf8);
  Measure("utf8_to_codes_ascii", kAsciiText, sq::Utf8ToCodes);
  Measure("utf8_to_codes_other", kOtherText, sq::Utf8ToCodes);
}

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
  MeasureEveryRoutine();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  FigureReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
