#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "handicap/rating.h"

namespace sq {

// What the command line asks for.
struct CommandLine {
  enum class Action { Run, Help, Version, Refuse };
  Action action = Action::Run;
  // --printer DEST: where the report goes, before STRIDEQUILLARY_PRINTER.
  std::optional<std::string> printer;
  // For Refuse: what was wrong, without the program's name.
  std::string problem;
  // --record FILE (-r): where each horse is recorded, before STRIDEQUILLARY_RECORD; --no-record
  // records nothing. The later of the two counts.
  std::optional<std::string> record;
  bool noRecord = false;
  // --rate FILE ('-' for standard input): the races of a record rated again, without the
  // terminal; --format csv writes rows instead of reports, --format summary the method's record
  // over the races, --format line each race's odds line, --print sends each report to the
  // printer.
  std::optional<std::string> rate;
  enum class Format { Report, Csv, Summary, Line };
  Format format = Format::Report;
  bool print = false;
  // --fastest-time TIME: the fastest final time the entry form takes, four digits from 1400 to
  // 1530. A record is read from 1400 whatever it is.
  int fastestTime = kMethodFastestTime;
  // --race N, N-M or last: the races shown, whatever the format (every race unless given).
  struct RaceChoice {
    enum class Kind { Every, Numbers, Last };
    Kind kind = Kind::Every;
    std::int64_t first = 0;  // for Numbers, from first to last
    std::int64_t last = 0;
  };
  RaceChoice races;
  // --overlay PCT: the margin in per cent a bet's value must reach to be an overlay, with
  // --format line or summary.
  double overlayPercent = 25;
};

// Reads the options: --printer DEST (-p), --record FILE (-r), --no-record, --fastest-time TIME,
// --rate FILE, --format report|csv|summary|line, --race N|N-M|last, --overlay PCT, --print,
// --help (-h), --version (-V). Any other option, a missing value, an operand, options of rating
// from a file mixed with those of recording, or one of them without --rate, is refused.
CommandLine ParseCommandLine(int argc, char** argv);

// The text --help prints, and the one --version prints; both end with a line end.
std::string UsageText();
std::string VersionText();

inline constexpr int kExitUsage = 2;

}  // namespace sq
