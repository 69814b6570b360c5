#include "main/rate_command.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "console/printer.h"
#include "numbers/failure.h"
#include "printer/printer_setting.h"
#include "printer/stream_printer.h"
#include "records/file_rater.h"
#include "results/results.h"

namespace sq {

namespace {

constexpr int kRateFailed = 1;
constexpr const char* kStandardInput = "-";

// Where each race goes, as the options say.
class RaceOutput {
 public:
  explicit RaceOutput(const CommandLine& line)
      : rows_(line.format == CommandLine::Format::Csv),
        printing_(line.print),
        printer_(line.print ? OpenerFor(PrinterSetting::Resolve(line.printer))
                            : StreamOpener(output_)),
        reports_(line.print || !rows_) {}

  void Write(const RatedRace& race) {
    if (rows_) {
      if (!headerWritten_) output_.Add(RecordHeader());
      headerWritten_ = true;
      for (const RecordRow& row : race.rows) output_.Add(RecordLine(row));
    }
    if (!reports_) return;
    try {
      PrintRaceReport(printer_, race.field, race.rows.front().race);
    } catch (const Failure& failure) {
      // The stream's failures name it already; the printer's are its message alone.
      if (!printing_) throw;
      Fail("printer: " + failure.message, ReportForm::Bare);
    }
  }

  // Writes out what is gathered: a record of no races still has its header.
  void Finish() {
    if (rows_ && !headerWritten_) output_.Add(RecordHeader());
    headerWritten_ = true;
    output_.Flush();
  }

 private:
  StreamOutput output_{STDOUT_FILENO, "standard output"};
  bool rows_;
  bool printing_;
  Printer printer_;
  bool reports_;
  bool headerWritten_ = false;
};

int Failed(const std::string& message) {
  std::fprintf(stderr, "stridequillary: %s\n", message.c_str());
  return kRateFailed;
}

}  // namespace

int RunRateCommand(const CommandLine& line) {
  // A reader that has gone and a file grown past its limit are failed writes, not deaths.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  const std::string& file = *line.rate;
  const bool fromStandardInput = file == kStandardInput;
  const int fd = fromStandardInput ? STDIN_FILENO : ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Failed(file + ": " + std::strerror(errno));
  const std::string name = fromStandardInput ? "(standard input)" : file;

  std::optional<std::string> problem;
  try {
    RaceOutput output(line);
    problem = RateRecord(fd, name, [&output](const RatedRace& race) { output.Write(race); });
    output.Finish();
  } catch (const Failure& failure) {
    return Failed(failure.message);
  }
  if (!fromStandardInput) ::close(fd);
  if (problem) {
    std::fprintf(stderr, "%s\n", problem->c_str());
    return kRateFailed;
  }
  return 0;
}

}  // namespace sq
