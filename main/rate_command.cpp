#include "main/rate_command.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "console/line_printer.h"
#include "printer/printer_setting.h"
#include "printer/stream_output.h"
#include "records/file_rater.h"
#include "records/quoted_cell.h"
#include "results/printed_report.h"
#include "run/failure.h"
#include "run/run_end.h"
#include "run/signals.h"
#include "scorecard/add_rated_race.h"
#include "scorecard/line_record.h"
#include "scorecard/odds_line.h"
#include "scorecard/summary.h"

namespace sq {

namespace {

constexpr int kRateFailed = 1;
constexpr const char* kStandardInput = "-";

// A race number as the report shows it: as the form writes a whole number typed (a sign place,
// the digits, a blank), every digit kept past the seven the form would round it to.
struct ReportedRace {
  explicit ReportedRace(std::int64_t race) {
    char* out = text;
    if (race >= 0) *out++ = ' ';
    out = std::to_chars(out, std::end(text), race).ptr;
    *out++ = ' ';
    size = static_cast<std::size_t>(out - text);
  }
  operator std::string_view() const { return {text, size}; }

  char text[24];  // a blank, a sign, 19 digits and a blank
  std::size_t size;
};

// A printer whose failures keep the system's error of the moment they happen, before anything
// else (closing the printer, say) can change it.
class CauseKeepingSink final : public PrinterSink {
 public:
  CauseKeepingSink(std::unique_ptr<PrinterSink> sink, int& cause)
      : sink_(std::move(sink)), cause_(cause) {}
  void PutLines(const LaidLines& lines) override {
    Keep([&] { sink_->PutLines(lines); });
  }
  void Finish() override {
    Keep([&] { sink_->Finish(); });
  }

 private:
  template <typename Call>
  void Keep(Call call) {
    try {
      call();
    } catch (const Failure&) {
      cause_ = errno;
      throw;
    }
  }

  std::unique_ptr<PrinterSink> sink_;
  int& cause_;
};

PrinterOpener KeepingCauses(PrinterOpener open, int& cause) {
  return [open = std::move(open), &cause](const std::string& title,
                                          PrinterWait& wait) -> std::unique_ptr<PrinterSink> {
    try {
      return std::make_unique<CauseKeepingSink>(open(title, wait), cause);
    } catch (const Failure&) {
      cause = errno;
      throw;
    }
  };
}

// A race handed on, copied whole with its line, for one that is shown only once the reading
// has ended (the race of the record's last row).
class KeptRace {
 public:
  void Keep(const RatedRace& race, const RaceLine& line) {
    number_ = race.race;
    rows_.clear();
    scratched_.clear();
    for (const RecordRow* row : race.rows) rows_.push_back(*row);
    for (const RecordRow* row : race.scratched) scratched_.push_back(*row);
    field_ = race.field;
    columns_ = &race.columns;
    line_ = line;
    kept_ = true;
  }
  bool Kept() const { return kept_; }
  const RaceLine& Line() const { return line_; }
  // The race as it was handed on; valid while nothing more is kept.
  RatedRace View() {
    rowViews_.clear();
    scratchedViews_.clear();
    for (const RecordRow& row : rows_) rowViews_.push_back(&row);
    for (const RecordRow& row : scratched_) scratchedViews_.push_back(&row);
    return {number_, rowViews_, scratchedViews_, field_, *columns_, true};
  }

 private:
  bool kept_ = false;
  std::int64_t number_ = 0;
  std::vector<RecordRow> rows_;
  std::vector<RecordRow> scratched_;
  std::vector<const RecordRow*> rowViews_;
  std::vector<const RecordRow*> scratchedViews_;
  RaceField field_;
  const RecordColumns* columns_ = nullptr;
  RaceLine line_;
};

// What --race names when no race of the record is one of them: "no race 7".
std::string NoRaceText(const CommandLine::RaceChoice& races) {
  if (races.kind == CommandLine::RaceChoice::Kind::Last) return "no race: the record has no rows";
  if (races.first == races.last) return "no race " + std::to_string(races.first);
  return "no race from " + std::to_string(races.first) + " to " + std::to_string(races.last);
}

// Where each race goes, as the options say.
class RaceOutput {
 public:
  explicit RaceOutput(const CommandLine& line)
      : rows_(line.format == CommandLine::Format::Csv),
        summary_(line.format == CommandLine::Format::Summary),
        lines_(line.format == CommandLine::Format::Line),
        races_(line.races),
        marginPercent_(line.overlayPercent),
        lineRecord_(line.overlayPercent),
        printing_(line.print),
        setting_(line.print ? PrinterSetting::Resolve(line.printer) : PrinterSetting{}),
        printer_(line.print ? KeepingCauses(OpenerFor(setting_), cause_) : PrinterOpener()),
        reports_(line.print || line.format == CommandLine::Format::Report) {}

  // Each race read, in the order of the record's first rows: the line walks through every one,
  // shown or not, so that what a race's line rests on never depends on what is shown.
  void Write(const RatedRace& race) {
    RaceLine line;
    if (summary_ || lines_) line = oddsLine_.Next(race);
    using Kind = CommandLine::RaceChoice::Kind;
    switch (races_.kind) {
      case Kind::Every:
        Show(race, line);
        return;
      case Kind::Numbers:
        if (race.race < races_.first || race.race > races_.last) return;
        found_ = true;
        Show(race, line);
        return;
      case Kind::Last:
        // Only the race of the last row read can still turn out to be the record's last.
        if (race.holdsLastRowRead) last_.Keep(race, line);
        return;
    }
  }

  // Writes out what is gathered, and the race of the record's last row once the whole record
  // has been read: a record of no races still has its header, and a summary its counts.
  void Finish(const RecordColumns& columns, bool wholeRecord) {
    if (wholeRecord && last_.Kept()) {
      found_ = true;
      Show(last_.View(), last_.Line());
    }
    if (rows_ && !headerWritten_) output_.Add(RecordHeader(columns));
    headerWritten_ = true;
    if (summary_) {
      output_.Add(ScorecardSummary(card_));
      output_.Add(LineRecordSummary(lineRecord_, oddsLine_.Now()));
    }
    output_.Flush();
  }

  // Whether a race --race names was shown (every race is, without it).
  bool Found() const { return found_ || races_.kind == CommandLine::RaceChoice::Kind::Every; }

 private:
  void Show(const RatedRace& race, const RaceLine& line) {
    if (rows_) {
      if (!headerWritten_) output_.Add(RecordHeader(race.columns));
      headerWritten_ = true;
      // Every row typed: the scratched horses after those that ran.
      for (const std::span<const RecordRow* const> rows : {race.rows, race.scratched}) {
        char* const lines = output_.Room(MostRecordLinesBytes(rows, race.columns));
        output_.Wrote(WriteRecordLines(lines, rows, race.columns));
      }
    }
    if (summary_) {
      AddRatedRace(card_, race);
      lineRecord_.AddRace(race, line);
    }
    if (lines_ && !race.rows.empty()) {
      text_.clear();
      if (linesWritten_) text_ += '\n';
      linesWritten_ = true;
      AppendRaceLine(text_, race, line, marginPercent_);
      output_.Add(text_);
    }
    // A race whose every horse was scratched has no field to report.
    if (!reports_ || race.rows.empty()) return;
    const ReportedRace number(race.race);
    if (!printing_) {
      // On standard output a report is the text of its lines, written straight into the output.
      char* const text = output_.Room(MostReportTextBytes(race.field, number));
      output_.Wrote(WriteReportText(text, race.field, number));
      return;
    }
    try {
      PrintReportJob(printer_, race.field, number);
    } catch (const Failure& failure) {
      // The printer's failures are its message alone.
      Fail(PrinterFailure(failure.message), ReportForm::Bare);
    }
  }

  // The printer's message with where the report was going and, for a device or a file, the
  // system's reason: "printer ./x.prn: Device unavailable (No such file or directory)".
  std::string PrinterFailure(const std::string& message) const {
    std::string text = "printer ";
    text += setting_.path.empty() ? "(the default print queue)" : EscapedText(setting_.path);
    text += ": " + message;
    if (!setting_.queue && cause_ != 0) text += std::string(" (") + std::strerror(cause_) + ")";
    return text;
  }

  StreamOutput output_{STDOUT_FILENO, "standard output"};
  bool rows_;
  bool summary_;
  bool lines_;
  CommandLine::RaceChoice races_;
  double marginPercent_;
  Scorecard card_;
  OddsLine oddsLine_;
  LineRecord lineRecord_;
  KeptRace last_;
  bool found_ = false;
  bool linesWritten_ = false;
  std::string text_;
  bool printing_;
  PrinterSetting setting_;
  int cause_ = 0;
  LinePrinter printer_;
  bool reports_;
  bool headerWritten_ = false;
};

// A message on standard error, whatever bytes it holds.
int Failed(const std::string& message) {
  const std::string line = message + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  return kRateFailed;
}

}  // namespace

int RunRateCommand(const CommandLine& line) {
  signals::IgnoreFailedWrites();
  const std::string& file = *line.rate;
  const bool fromStandardInput = file == kStandardInput;
  // The file's name as the messages show it: escaped, so that none acts on a terminal.
  const std::string name = fromStandardInput ? "(standard input)" : EscapedText(file);
  const int fd = fromStandardInput ? STDIN_FILENO : ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Failed(kMessagePrefix + name + ": " + std::strerror(errno));

  RecordReading reading;
  try {
    RaceOutput output(line);
    reading = RateRecord(fd, name, [&output](const RatedRace& race) { output.Write(race); });
    // What the races before a fault came to is written before the fault is told.
    output.Finish(reading.columns, !reading.problem);
    if (!reading.problem && !output.Found()) reading.problem = name + ": " + NoRaceText(line.races);
  } catch (const Failure& failure) {
    return Failed(kMessagePrefix + failure.message);
  }
  if (!fromStandardInput) ::close(fd);
  return reading.problem ? Failed(*reading.problem) : 0;
}

}  // namespace sq
