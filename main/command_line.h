#pragma once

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
  // over the races, --print sends each report to the printer.
  std::optional<std::string> rate;
  enum class Format { Report, Csv, Summary };
  Format format = Format::Report;
  bool print = false;
  // --fastest-time TIME: the fastest final time the entry form takes, four digits from 1400 to
  // 1530. A record is read from 1400 whatever it is.
  int fastestTime = kMethodFastestTime;
};

// Reads the options: --printer DEST (-p), --record FILE (-r), --no-record, --fastest-time TIME,
// --rate FILE, --format report|csv|summary, --print, --help (-h), --version (-V). Any other option,
// a missing value, an operand, or options of rating from a file mixed with those of recording, is
// refused.
CommandLine ParseCommandLine(int argc, char** argv);

// The text --help prints, and the one --version prints; both end with a line end.
std::string UsageText();
std::string VersionText();

inline constexpr int kExitUsage = 2;

}  // namespace sq
