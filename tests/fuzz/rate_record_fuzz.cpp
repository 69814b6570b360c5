// Feeds arbitrary bytes to the rating of a race record: it must never crash, and every race it
// hands on, its scratched horses included, must come back the same when its rows are written out
// in every column and read again, each race's report printed as well. Each race's odds line is
// made too, its k and standard error finite, its chances summing to 1, and the line's record
// written.
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/line_printer.h"
#include "records/file_rater.h"
#include "results/printed_report.h"
#include "scorecard/line_record.h"
#include "scorecard/odds_line.h"

namespace {

class DiscardSink final : public sq::PrinterSink {
 public:
  void PutLines(const sq::LaidLines&) override {}
  void Finish() override {}
};

// The races read from the text, each as its record lines; the message that stopped the reading
// is kept in `problem`.
std::vector<std::string> RatedRaces(std::string_view text, sq::LinePrinter& printer,
                                    std::optional<std::string>& problem) {
  const int fd = ::memfd_create("sq-fuzz", 0);
  if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
      ::lseek(fd, 0, SEEK_SET) != 0) {
    std::abort();
  }
  std::vector<std::string> races;
  sq::OddsLine odds;
  sq::LineRecord record;
  std::string lineText;
  problem = sq::RateRecord(fd, "fuzz.csv", [&](const sq::RatedRace& race) {
              const sq::RaceLine line = odds.Next(race);
              double sum = 0;
              for (const double chance : line.Chances()) sum += chance;
              if (!std::isfinite(line.fit.k) || !(line.fit.standardError > 0) ||
                  (line.horses > 0 && std::abs(sum - 1) > 1e-9)) {
                std::abort();
              }
              record.AddRace(race, line);
              lineText.clear();
              sq::AppendRaceLine(lineText, race, line, sq::kOverlayMarginPercent);
              std::string lines;
              for (const sq::RecordRow* row : race.rows) lines += sq::RecordLine(*row);
              for (const sq::RecordRow* row : race.scratched) lines += sq::RecordLine(*row);
              races.push_back(lines);
              if (!race.rows.empty())
                sq::PrintReportJob(printer, race.field, static_cast<float>(race.race));
            }).problem;
  lineText = sq::LineRecordSummary(record, odds.Now());
  ::close(fd);
  return races;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sq::LinePrinter printer(
      [](const std::string&, sq::PrinterWait&) { return std::make_unique<DiscardSink>(); });
  std::optional<std::string> problem;
  const std::vector<std::string> races =
      RatedRaces({reinterpret_cast<const char*>(data), size}, printer, problem);
  if (problem && problem->rfind("fuzz.csv:", 0) != 0) std::abort();

  std::string again = sq::RecordHeader();
  for (const std::string& race : races) again += race;
  std::optional<std::string> problemAgain;
  if (RatedRaces(again, printer, problemAgain) != races || problemAgain) std::abort();
  return 0;
}
