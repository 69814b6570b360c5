// Feeds arbitrary bytes to the rating of a race record: it must never crash, and every race it
// hands on, its scratched horses included, must come back the same when its rows are written out
// in every column and read again, each race's report printed as well, and written as text the
// same as its printed lines. Each race's odds line is made too, its k and standard error finite,
// its chances summing to 1, and the line's record written.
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
#include "numbers/format.h"
#include "records/file_rater.h"
#include "results/printed_report.h"
#include "scorecard/line_record.h"
#include "scorecard/odds_line.h"
#include "text/cp437.h"

namespace {

// The lines a report is laid out on, kept as a terminal shows them: each line's codes in UTF-8,
// an LF after it.
std::string printed;
class TextSink final : public sq::PrinterSink {
 public:
  void PutLines(const sq::LaidLines& lines) override {
    sq::ForEachLine(lines, [](std::string_view codes, bool ended) {
      printed += sq::CodesToUtf8(codes);
      if (ended) printed += '\n';
    });
  }
  void Finish() override {}
};

// The report printed, and written as text, which must be the printed lines.
void Report(sq::LinePrinter& printer, const sq::RaceField& field, float raceNumber) {
  printed.clear();
  sq::PrintReportJob(printer, field, raceNumber);
  const std::string number = sq::FormatNumber(raceNumber);
  std::string text(sq::MostReportTextBytes(field, number), '\0');
  text.resize(
      static_cast<std::size_t>(sq::WriteReportText(text.data(), field, number) - text.data()));
  if (text != printed) std::abort();
}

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
              if (!race.rows.empty()) Report(printer, race.field, static_cast<float>(race.race));
            }).problem;
  lineText = sq::LineRecordSummary(record, odds.Now());
  ::close(fd);
  return races;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sq::LinePrinter printer(
      [](const std::string&, sq::PrinterWait&) { return std::make_unique<TextSink>(); });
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
