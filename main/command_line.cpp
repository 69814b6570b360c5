/*
 * Turns the program's arguments into one CommandLine, or into a refusal that carries its message.
 * ParseCommandLine walks the words with getopt_long and offers each option first to the reader for
 * recording, then to the one for rating, and handles the rest itself. A malformed number, format
 * or time ends the walk at once, while empty values and options that clash are looked for after
 * the last word. getopt_long hands over its results in process-wide globals (optind, optarg,
 * optopt), so the helpers must read them before the next call.
 */
#include "main/command_line.h"

#include <getopt.h>

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "sq/version.h"

namespace sq {

namespace {

// The options without a one-letter form.
enum LongOnly : int {
  // Counting starts above the range of a char, so these codes cannot collide with a letter, or
  // with the ':' and '?' that getopt_long returns for errors.
  NoRecordOption = 256,
  RateOption,
  FormatOption,
  PrintOption,
  FastestTimeOption,
  RaceOption,
  OverlayOption
};

// A null third field makes getopt_long return the fourth as the option's code, so --printer and -p
// reach the same case. The row of zeros ends the table and must stay last.
constexpr option kOptions[] = {
    {"printer", required_argument, nullptr, 'p'},
    {"record", required_argument, nullptr, 'r'},
    {"no-record", no_argument, nullptr, NoRecordOption},
    {"rate", required_argument, nullptr, RateOption},
    {"format", required_argument, nullptr, FormatOption},
    {"print", no_argument, nullptr, PrintOption},
    {"fastest-time", required_argument, nullptr, FastestTimeOption},
    {"race", required_argument, nullptr, RaceOption},
    {"overlay", required_argument, nullptr, OverlayOption},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// The option as the user wrote it, for a message: the long form when the word was one.
std::string Spelled(char** argv, int index, int shortOption) {
  // When a value is missing, getopt_long has already stepped past the option, so its word is the
  // one before `index`. A long option has to be named from that word, since codes from 256 up do
  // not fit the char below; a short one is named by its letter, so a missing value in -hr is
  // reported for -r.
  const std::string word = index >= 1 && argv[index - 1] != nullptr ? argv[index - 1] : "";
  if (word.rfind("--", 0) == 0) return word.substr(0, word.find('='));
  return std::string("-") + static_cast<char>(shortOption);
}

// Starts from a fresh CommandLine, so assigning the result over a half-read line drops every
// option read before it.
CommandLine Refused(std::string problem) {
  CommandLine line;
  line.action = CommandLine::Action::Refuse;
  line.problem = std::move(problem);
  return line;
}

// The options of rating from a file that were given, for the check of what goes together.
struct RateOptionsGiven {
  // Kept apart from the values because a default typed out still counts: '--format report' without
  // --rate is refused although it asks for the default. --print needs no flag here, as the line's
  // own `print` tells.
  bool format = false;
  bool race = false;
  bool overlay = false;
};

// The options of recording and of rating from a file, as they go together; empty values
// refused.
std::optional<std::string> CombinationProblem(const CommandLine& line,
                                              const RateOptionsGiven& given) {
  // Catches '--record=' and '--record ""', which getopt_long passes on as a value of no characters
  // and not as a missing one.
  if (line.record && line.record->empty()) return "option '--record' needs a value";
  if (line.rate && line.rate->empty()) return "option '--rate' needs a value";
  // The first clash found is the one reported, in this order and not in the order typed.
  if (!line.rate) {
    if (given.format) return "option '--format' goes only with '--rate'";
    if (line.print) return "option '--print' goes only with '--rate'";
    if (given.race) return "option '--race' goes only with '--rate'";
    if (given.overlay) return "option '--overlay' goes only with '--rate'";
  } else if (line.record || line.noRecord) {
    // Reached for --no-record as well, though it asks for nothing that rating would do.
    return "option '--rate' records nothing: leave out '--record' and '--no-record'";
  } else if (given.overlay && line.format != CommandLine::Format::Line &&
             line.format != CommandLine::Format::Summary) {
    // The format that counts is the one in force, so --overlay with no --format at all meets this
    // refusal too, the default being the report.
    return "option '--overlay' goes only with '--format line' or '--format summary'";
  }
  return std::nullopt;
}

// A race number as --race takes it: one to 18 digits.
std::optional<std::int64_t> RaceNumber(std::string_view text) {
  // Eighteen nines stay below the largest 64-bit signed number, about 9.22 times 10 to the 18th,
  // so the sum below cannot overflow. Leading zeros count towards the 18.
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::int64_t number = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  return number;
}

// --race N, N-M (N not above M) or last.
std::optional<CommandLine::RaceChoice> RaceChoiceNamed(std::string_view text) {
  using Kind = CommandLine::RaceChoice::Kind;
  // The two numbers carry nothing for this kind; zeros fill their places.
  if (text == "last") return CommandLine::RaceChoice{Kind::Last, 0, 0};
  const std::size_t dash = text.find('-');
  // Without a dash the substring runs to the end and the one number serves as both ends: 7 becomes
  // 7 to 7. With one, 3-5 becomes 3 to 5, while '3-' and '-5' leave an empty half and 1-2-3 leaves
  // '2-3' as the second half, all of which RaceNumber refuses.
  const std::optional<std::int64_t> first = RaceNumber(text.substr(0, dash));
  const std::optional<std::int64_t> last =
      dash == std::string_view::npos ? first : RaceNumber(text.substr(dash + 1));
  if (!first || !last || *first > *last) return std::nullopt;
  return CommandLine::RaceChoice{Kind::Numbers, *first, *last};
}

// --overlay PCT: digits, with a point and digits after it if need be, from 0 to 1000.
std::optional<double> OverlayNamed(std::string_view text) {
  constexpr double kMostOverlay = 1000;
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view after =
      point == std::string_view::npos ? std::string_view("0") : text.substr(point + 1);
  // Signs, exponents, blanks and a second point all fail here, so '1e3', '-5' and '1.2.3' are
  // refused. Each half may have up to nine digits.
  const auto digits = [](std::string_view part) {
    return !part.empty() && part.size() <= 9 &&
           part.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (!digits(whole) || !digits(after)) return std::nullopt;
  // Read as the C locale reads it, whatever the user's decimal mark.
  double value = 0;
  // The result code can be ignored: the text is already known to be digits with at most one point
  // inside, which from_chars reads to its end.
  std::from_chars(text.data(), text.data() + text.size(), value);
  // The bound itself is accepted: 1000 and 1000.0 pass, 1000.5 does not.
  if (value > kMostOverlay) return std::nullopt;
  return value;
}

std::optional<CommandLine::Format> FormatNamed(std::string_view name) {
  constexpr std::pair<std::string_view, CommandLine::Format> kFormats[] = {
      {"report", CommandLine::Format::Report},
      {"csv", CommandLine::Format::Csv},
      {"summary", CommandLine::Format::Summary},
      {"line", CommandLine::Format::Line},
  };
  // Names must match exactly, in lower case and in full; 'CSV' or 'sum' finds nothing.
  for (const auto& [named, format] : kFormats) {
    if (name == named) return format;
  }
  return std::nullopt;
}

// Reads one option of recording (--record, --no-record) into the line; false when the option
// is neither.
bool ReadRecordOption(int c, CommandLine& line) {
  // Each of the two options undoes the other, so the last one typed wins and a line never holds
  // both a file and the wish for none: '--record a.csv --no-record' keeps no record, and the
  // reverse order writes to a.csv.
  switch (c) {
    case 'r':
      line.record = optarg;
      line.noRecord = false;
      return true;
    case NoRecordOption:
      line.record.reset();
      line.noRecord = true;
      return true;
    default:
      return false;
  }
}

// Reads one option of rating from a file (--rate, --format, --race, --overlay, --print) into
// the line; false when the option is none of them. A value it cannot take refuses the line.
bool ReadRateOption(int c, CommandLine& line, RateOptionsGiven& given) {
  // True means only that the option belongs here, even when its value was refused; the caller has
  // to look at the line's action to tell.
  switch (c) {
    case RateOption:
      line.rate = optarg;
      return true;
    case FormatOption:
      given.format = true;
      if (const std::optional<CommandLine::Format> format = FormatNamed(optarg)) {
        line.format = *format;
      } else {
        // The message still needs optarg, which points at the argument itself and so outlives the
        // line being replaced.
        line = Refused("option '--format' takes 'report', 'csv', 'summary' or 'line', not '" +
                       std::string(optarg) + "'");
      }
      return true;
    case RaceOption:
      given.race = true;
      if (const std::optional<CommandLine::RaceChoice> races = RaceChoiceNamed(optarg)) {
        line.races = *races;
      } else {
        line = Refused("option '--race' takes a race N, races N-M or 'last', not '" +
                       std::string(optarg) + "'");
      }
      return true;
    case OverlayOption:
      given.overlay = true;
      if (const std::optional<double> percent = OverlayNamed(optarg)) {
        line.overlayPercent = *percent;
      } else {
        line = Refused("option '--overlay' takes a percentage from 0 to 1000, not '" +
                       std::string(optarg) + "'");
      }
      return true;
    case PrintOption:
      line.print = true;
      return true;
    default:
      return false;
  }
}

// The fastest final time the form is to take: a final time as the form reads one, from the
// fastest it may be let down to up to the method's own bound.
std::optional<int> FastestTimeNamed(std::string_view time) {
  // ParseFinalTime sets the lower bound and the digit rules but lets times through up to 2200, so
  // the upper bound is checked separately. 1450 passes, 1465 fails on its fifths and 1600 fails on
  // the second check. Four digits are certain after the first check, so stoi cannot throw.
  if (!ParseFinalTime(time, kFastestTimeAllowed)) return std::nullopt;
  const int typed = std::stoi(std::string(time));
  if (typed > kMethodFastestTime) return std::nullopt;
  // The answer stays in the typed form, 1450 and not its 525 fifths, because that is the form
  // ParseFinalTime compares its `fastest` with.
  return typed;
}

}  // namespace

CommandLine ParseCommandLine(int argc, char** argv) {
  CommandLine line;
  RateOptionsGiven given;
  // getopt keeps its place in globals: start afresh, and report nothing itself.
  optind = 0;
  opterr = 0;
  for (;;) {
    // The leading '+' stops at the first word that is no option, which leaves it at optind for the
    // check after the loop. The ':' after it makes a missing value come back as ':' and not as
    // '?', so the two errors get different messages.
    const int c = getopt_long(argc, argv, "+:p:r:hV", kOptions, nullptr);
    if (c == -1) break;
    if (ReadRecordOption(c, line) || ReadRateOption(c, line, given)) {
      // Without this return the loop would go on filling in the refused line, and later checks
      // could replace its message.
      if (line.action == CommandLine::Action::Refuse) return line;
      continue;
    }
    switch (c) {
      case 'p':
        line.printer = optarg;
        break;
      case 'h':
        // The first of --help and --version wins, and reading goes on, so '--help --bogus' is
        // still refused.
        if (line.action == CommandLine::Action::Run) line.action = CommandLine::Action::Help;
        break;
      case 'V':
        if (line.action == CommandLine::Action::Run) line.action = CommandLine::Action::Version;
        break;
      case FastestTimeOption:
        // The break inside leaves the switch; a time that cannot be taken drops through to the
        // refusal.
        if (const std::optional<int> fastest = FastestTimeNamed(optarg)) {
          line.fastestTime = *fastest;
          break;
        }
        return Refused("option '--fastest-time' takes a final time of four digits from " +
                       std::to_string(kFastestTimeAllowed) + " to " +
                       std::to_string(kMethodFastestTime) + " (1450 for 1:45 0/5), not '" +
                       std::string(optarg) + "'");
      case ':':
        return Refused("option '" + Spelled(argv, optind, optopt) + "' needs a value");
      default: {
        // An unknown long option leaves optopt at 0 and is named by its whole word. An unknown
        // short one is named by its letter alone, since it may stand in a cluster such as -hx.
        const std::string word = argv[optind - 1];
        const std::string option = word.rfind("--", 0) == 0 || optopt == 0
                                       ? word
                                       : std::string("-") + static_cast<char>(optopt);
        return Refused("unknown option '" + option + "'");
      }
    }
  }
  // The program takes no arguments besides its options, so a word left over here, even one after
  // '--', is refused.
  if (optind < argc) {
    return Refused(std::string("unexpected argument '") + argv[optind] + "'");
  }
  if (line.printer && line.printer->empty()) {
    return Refused("option '--printer' needs a value");
  }
  // Has to wait until the loop is done, because '--format csv --rate FILE' is as good as the other
  // order.
  if (std::optional<std::string> problem = CombinationProblem(line, given)) {
    return Refused(std::move(*problem));
  }
  return line;
}

std::string VersionText() {
  return std::string("stridequillary ") + kVersion + "\n";
}

std::string UsageText() {
  // The bounds 1400 and 1530 are written out here, whereas the refusal of --fastest-time builds
  // them from the constants; the formats and the overlay's options are spelled out too. A change
  // to the parser's limits or names needs the same change in this text.
  return "Usage: stridequillary [--printer DEST] [--record FILE | --no-record]\n"
         "                      [--fastest-time TIME]\n"
         "       stridequillary --rate FILE [--format report|csv|summary] [--print]\n"
         "       stridequillary --rate FILE [--format report|csv|summary|line]\n"
         "                      [--race N|N-M|last] [--overlay PCT] [--print]\n"
         "       stridequillary --help | --version\n"
         "\n"
         "A handicapping aid for harness races: type the facts of each horse from the\n"
         "day's racing form, and the program rates the field (lower is better), shows\n"
         "the ratings and can print them. Every horse is kept in a race record, from\n"
         "which the races can be rated and printed again.\n"
         "\n"
         "Options:\n"
         "  -p, --printer DEST  where printed ratings go: a path with a '/' is a printer\n"
         "                      device or a file (created when missing, appended to),\n"
         "                      such as ./races.prn for a file in this directory;\n"
         "                      a name without '/' is a CUPS destination, as with lp -d\n"
         "  -r, --record FILE   the race record: each horse is appended to FILE as a CSV\n"
         "                      row once it is stored (folders made when missing, the\n"
         "                      file with mode 0600); at a terminal the default is\n"
         "                      $XDG_DATA_HOME/stridequillary/races.csv, or\n"
         "                      ~/.local/share/stridequillary/races.csv; with keys from\n"
         "                      a script only a file named here or in\n"
         "                      STRIDEQUILLARY_RECORD is written\n"
         "      --no-record     keep no race record\n"
         "      --fastest-time TIME\n"
         "                      the fastest final time the entry form takes, four\n"
         "                      digits from 1400 to 1530 (1450 for 1:45 0/5), for\n"
         "                      today's fast miles; 1530, the method's own, unless given\n"
         "      --rate FILE     rate the races of a record again ('-': standard input)\n"
         "                      and write each race's printed report in UTF-8, with\n"
         "                      LF line ends; the terminal is not used\n"
         "      --format FMT    with --rate: 'report' (the default); 'csv', the rows with\n"
         "                      rating and raw_speed filled, in rating order;\n"
         "                      'summary', how each place in the rating order and each\n"
         "                      post did in the races whose finish is filled in, and\n"
         "                      how the odds line did; or 'line', each race's odds\n"
         "                      line: each horse's chance and fair odds, fitted on the\n"
         "                      results before it, and the overlays against its odds\n"
         "      --race R        with --rate: race R alone, races R-S, or 'last', the race\n"
         "                      of the record's last row\n"
         "      --overlay PCT   with --format line or summary: the value in per cent a\n"
         "                      bet at the board's odds must reach to be an overlay (25)\n"
         "      --print         with --rate: each race's report to the printer, one job\n"
         "                      a race, instead of standard output\n"
         "  -h, --help          show this help and end\n"
         "  -V, --version       show the version and end\n"
         "\n"
         "Environment:\n"
         "  STRIDEQUILLARY_PRINTER  the printer when --printer is not given (same forms)\n"
         "  STRIDEQUILLARY_PRINTER_WAIT  seconds to wait for a busy printer (30)\n"
         "  LPDEST, PRINTER         the CUPS default destination, when neither is given\n"
         "                          and no /dev/usb/lp0 or /dev/lp0 exists\n"
         "  CUPS_SERVER             the CUPS scheduler to print through\n"
         "  ESCDELAY                milliseconds to wait for the rest of a key sequence\n"
         "  STRIDEQUILLARY_RECORD   the race record when --record is not given\n"
         "  XDG_DATA_HOME           the folder of the default race record's folder\n"
         "\n"
         "Exit status: 0 after a normal end; 1 after a fatal report (the break key, the\n"
         "end of scripted input), when the terminal cannot be set up or the race record\n"
         "cannot be opened, when horses could not be written to the race record, or\n"
         "when --rate refuses a row; 2 for a bad command line; 128+N when ended by\n"
         "signal N.\n"
         "\n"
         "More: man stridequillary\n";
}

}  // namespace sq
