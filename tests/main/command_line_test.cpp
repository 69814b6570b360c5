/*
 * Checks how the words typed after the program's name become a CommandLine, and how its record
 * options, with the environment, settle where races are recorded. Table rows go through Parse,
 * which builds an argv and calls ParseCommandLine, and the loops compare the fields that come
 * back. A refused line carries its message in problem; an accepted one leaves it empty.
 * ChooseRecordPlace gets the terminal and environment values as plain arguments, so its test sets
 * no variables. The last test reads the version and usage texts.
 */
#include "main/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/record_place.h"

namespace sq {
namespace {

// Builds argc and argv as main would receive them. The program's name goes in before any pointer
// is taken, because the insertion moves the strings and would leave earlier pointers dangling. The
// pointers lead into words, the function's own copy, which lives until ParseCommandLine has
// returned. The closing null pointer is not counted in argc: one typed word gives an argc of 2 and
// three pointers.
CommandLine Parse(std::vector<std::string> words) {
  words.insert(words.begin(), "stridequillary");
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  return ParseCommandLine(static_cast<int>(words.size()), argv.data());
}

// The words as typed, for a failure's message.
std::string Shown(const std::vector<std::string>& words) {
  std::string shown;
  for (const std::string& w : words) shown += w + " ";
  return shown;
}

TEST(ParseCommandLine, Table) {
  using A = CommandLine::Action;
  struct Case {
    std::vector<std::string> words;
    A action;
    const char* printer;  // nullptr: none given
    const char* problem;
  };
  // A long option may be cut short, as --printe is, and a repeated printer takes the last value.
  // Between --version and --help the first one decides. A stray argument is still refused after
  // --help, so the parser cannot stop at the first option that settles the action. After -- the
  // words are plain arguments, and none is expected. An empty value, as in --printer=, counts as a
  // missing one.
  const Case cases[] = {
      {{}, A::Run, nullptr, ""},
      {{"--help"}, A::Help, nullptr, ""},
      {{"-h"}, A::Help, nullptr, ""},
      {{"--version"}, A::Version, nullptr, ""},
      {{"-V"}, A::Version, nullptr, ""},
      {{"--printer", "Office_Laser"}, A::Run, "Office_Laser", ""},
      {{"--printer=/tmp/race.prn"}, A::Run, "/tmp/race.prn", ""},
      {{"-p", "lp0"}, A::Run, "lp0", ""},
      {{"-plp0"}, A::Run, "lp0", ""},
      {{"--printe", "x"}, A::Run, "x", ""},
      {{"-p", "a", "-p", "b"}, A::Run, "b", ""},
      {{"--version", "--help"}, A::Version, nullptr, ""},
      {{"--bogus"}, A::Refuse, nullptr, "unknown option '--bogus'"},
      {{"--help=yes"}, A::Refuse, nullptr, "unknown option '--help=yes'"},
      {{"-x"}, A::Refuse, nullptr, "unknown option '-x'"},
      {{"-p"}, A::Refuse, nullptr, "option '-p' needs a value"},
      {{"--printer"}, A::Refuse, nullptr, "option '--printer' needs a value"},
      {{"--printer="}, A::Refuse, nullptr, "option '--printer' needs a value"},
      {{"race3"}, A::Refuse, nullptr, "unexpected argument 'race3'"},
      {{"--help", "extra"}, A::Refuse, nullptr, "unexpected argument 'extra'"},
      {{"--", "extra"}, A::Refuse, nullptr, "unexpected argument 'extra'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Shown(c.words));
    const CommandLine line = Parse(c.words);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.problem, c.problem);
    if (c.printer == nullptr) {
      EXPECT_FALSE(line.printer.has_value());
    } else {
      // The assertion leaves the test before an empty optional would be dereferenced on the next
      // line.
      ASSERT_TRUE(line.printer.has_value());
      EXPECT_EQ(*line.printer, c.printer);
    }
  }
}

TEST(ParseCommandLine, RecordAndRateOptions) {
  using F = CommandLine::Format;
  struct Case {
    std::vector<std::string> words;
    const char* record;  // nullptr: none given
    bool noRecord;
    const char* rate;
    F format;
    bool print;
  };
  // Of --record and --no-record the later one wins and clears the other, so "-r a --no-record"
  // ends with no record and the reverse order with "a". A lone dash is taken as the value of
  // --rate, not as an option. --print and --format may stand before --rate, so whether they go
  // together can be judged only once the whole line is read.
  const Case cases[] = {
      {{"--record", "day.csv"}, "day.csv", false, nullptr, F::Report, false},
      {{"-r", "day.csv"}, "day.csv", false, nullptr, F::Report, false},
      {{"--no-record"}, nullptr, true, nullptr, F::Report, false},
      {{"-r", "a", "--no-record"}, nullptr, true, nullptr, F::Report, false},
      {{"--no-record", "-r", "a"}, "a", false, nullptr, F::Report, false},
      {{"--rate", "-"}, nullptr, false, "-", F::Report, false},
      {{"--rate=day.csv", "--format", "csv"}, nullptr, false, "day.csv", F::Csv, false},
      {{"--rate", "a", "--format=report", "--print"}, nullptr, false, "a", F::Report, true},
      {{"--print", "--format", "csv", "--rate", "a"}, nullptr, false, "a", F::Csv, true},
      {{"--rate", "a", "--format", "summary"}, nullptr, false, "a", F::Summary, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Shown(c.words));
    const CommandLine line = Parse(c.words);
    EXPECT_EQ(line.action, CommandLine::Action::Run);
    EXPECT_EQ(line.problem, "");
    // A null pointer cannot be turned into a string, so both sides fall back to the same word when
    // nothing was given.
    EXPECT_EQ(line.record.value_or("(none)"), c.record ? c.record : "(none)");
    EXPECT_EQ(line.noRecord, c.noRecord);
    EXPECT_EQ(line.rate.value_or("(none)"), c.rate ? c.rate : "(none)");
    EXPECT_EQ(line.format, c.format);
    EXPECT_EQ(line.print, c.print);
  }
}

// Which races --race shows, and the margin of --overlay.
TEST(ParseCommandLine, RacesAndTheOverlayMargin) {
  using K = CommandLine::RaceChoice::Kind;
  struct Case {
    std::vector<std::string> words;
    K kind;
    std::int64_t first;
    std::int64_t last;
    double overlay;
  };
  // A single race N becomes the range N to N, and "last" leaves both numbers at 0, also when it
  // replaces an earlier --race 3. Where --overlay is not given the margin is 25. Both ends of its
  // range, 0 and 1000, are accepted.
  const Case cases[] = {
      {{"--rate", "a"}, K::Every, 0, 0, 25},
      {{"--rate", "a", "--race", "3"}, K::Numbers, 3, 3, 25},
      {{"--rate", "a", "--race=03"}, K::Numbers, 3, 3, 25},
      {{"--rate", "a", "--race", "2-5", "--format", "csv"}, K::Numbers, 2, 5, 25},
      {{"--rate", "a", "--race", "7-7"}, K::Numbers, 7, 7, 25},
      {{"--rate", "a", "--race", "999999999999999999"},
       K::Numbers,
       999999999999999999,
       999999999999999999,
       25},
      {{"--rate", "a", "--race", "last", "--format", "line"}, K::Last, 0, 0, 25},
      {{"--rate", "a", "--race", "3", "--race", "last"}, K::Last, 0, 0, 25},
      {{"--rate", "a", "--format", "line", "--overlay", "30"}, K::Every, 0, 0, 30},
      {{"--rate", "a", "--format", "summary", "--overlay", "12.5"}, K::Every, 0, 0, 12.5},
      {{"--rate", "a", "--format", "line", "--overlay", "0"}, K::Every, 0, 0, 0},
      {{"--rate", "a", "--format", "line", "--overlay", "1000"}, K::Every, 0, 0, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Shown(c.words));
    const CommandLine line = Parse(c.words);
    EXPECT_EQ(line.problem, "");
    EXPECT_EQ(line.races.kind, c.kind);
    EXPECT_EQ(line.races.first, c.first);
    EXPECT_EQ(line.races.last, c.last);
    // Exact comparison holds here, since 12.5 and the whole numbers in the table have exact double
    // values.
    EXPECT_EQ(line.overlayPercent, c.overlay);
  }
  // The table has no column for the format, so the line format is checked on its own.
  EXPECT_EQ(Parse({"--rate", "a", "--format", "line"}).format, CommandLine::Format::Line);
}

TEST(ParseCommandLine, RecordAndRateOptionsRefused) {
  struct Case {
    std::vector<std::string> words;
    const char* problem;
  };
  // The message is the same whichever of the two record options is given and whichever side of
  // --rate it stands on.
  const char* const recordsNothing =
      "option '--rate' records nothing: leave out '--record' and '--no-record'";
  // An option that needs --rate is refused without it even when it asks for the default, as
  // --format=report does. The race of 19 digits would still fit in 64 bits, so the limit is on
  // digits: 18 pass in the table above. An overlay must be written in plain digits, so 1e2 is
  // refused although 100 lies within the range, and .5 lacks its leading digit. In "--race -3" the
  // -3 is read as the value, so the message is about the race and not about an unknown option.
  const Case cases[] = {
      {{"--print"}, "option '--print' goes only with '--rate'"},
      {{"--no-record", "--print"}, "option '--print' goes only with '--rate'"},
      {{"--format", "csv"}, "option '--format' goes only with '--rate'"},
      {{"-r", "a", "--format=report"}, "option '--format' goes only with '--rate'"},
      {{"--rate", "a", "--format", "xls"},
       "option '--format' takes 'report', 'csv', 'summary' or 'line', not 'xls'"},
      {{"--race", "3"}, "option '--race' goes only with '--rate'"},
      {{"--overlay", "30"}, "option '--overlay' goes only with '--rate'"},
      {{"--rate", "a", "--overlay", "30"},
       "option '--overlay' goes only with '--format line' or '--format summary'"},
      {{"--rate", "a", "--format", "csv", "--overlay=30"},
       "option '--overlay' goes only with '--format line' or '--format summary'"},
      {{"--rate", "a", "--race", "4-3"},
       "option '--race' takes a race N, races N-M or 'last', not '4-3'"},
      {{"--rate", "a", "--race", "-3"},
       "option '--race' takes a race N, races N-M or 'last', not '-3'"},
      {{"--rate", "a", "--race", "3-"},
       "option '--race' takes a race N, races N-M or 'last', not '3-'"},
      {{"--rate", "a", "--race", "Last"},
       "option '--race' takes a race N, races N-M or 'last', not 'Last'"},
      {{"--rate", "a", "--race", "1234567890123456789"},
       "option '--race' takes a race N, races N-M or 'last', not '1234567890123456789'"},
      {{"--rate", "a", "--race", ""},
       "option '--race' takes a race N, races N-M or 'last', not ''"},
      {{"--rate", "a", "--format", "line", "--overlay", "-5"},
       "option '--overlay' takes a percentage from 0 to 1000, not '-5'"},
      {{"--rate", "a", "--format", "line", "--overlay", "1000.5"},
       "option '--overlay' takes a percentage from 0 to 1000, not '1000.5'"},
      {{"--rate", "a", "--format", "line", "--overlay", "25%"},
       "option '--overlay' takes a percentage from 0 to 1000, not '25%'"},
      {{"--rate", "a", "--format", "line", "--overlay", "1e2"},
       "option '--overlay' takes a percentage from 0 to 1000, not '1e2'"},
      {{"--rate", "a", "--format", "line", "--overlay", ".5"},
       "option '--overlay' takes a percentage from 0 to 1000, not '.5'"},
      {{"--rate", "a", "--format", "line", "--race"}, "option '--race' needs a value"},
      {{"--rate", "a", "-r", "b"}, recordsNothing},
      {{"--record", "b", "--rate", "a"}, recordsNothing},
      {{"--rate", "a", "--no-record"}, recordsNothing},
      {{"--no-record", "--rate", "a", "--format", "csv"}, recordsNothing},
      {{"--record="}, "option '--record' needs a value"},
      {{"--rate="}, "option '--rate' needs a value"},
      {{"-r"}, "option '-r' needs a value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Shown(c.words));
    const CommandLine line = Parse(c.words);
    EXPECT_EQ(line.action, CommandLine::Action::Refuse);
    EXPECT_EQ(line.problem, c.problem);
  }
}

// The fastest final time the form takes: a time as the form reads one, from 1400 to the
// method's own 1530, with --rate too (which reads a record from 1400 whatever it is).
TEST(ParseCommandLine, FastestTime) {
  // The text stops at the opening quote; each row adds the refused word and the closing quote.
  const std::string refusal =
      "option '--fastest-time' takes a final time of four digits from 1400 to 1530 (1450 for "
      "1:45 0/5), not '";
  struct Case {
    std::vector<std::string> words;
    int fastestTime;
    std::string problem;
  };
  // The last digit counts fifths and goes no higher than 4, so 1449 is refused although it lies
  // between 1400 and 1530, while 1460 is 1:46 0/5 and passes. The length counts as well: 01450 has
  // five digits and is refused. An empty value gets the refusal with nothing between the quotes,
  // unlike a missing one. A refused line keeps the default of 1530.
  const Case cases[] = {
      {{}, 1530, ""},
      {{"--fastest-time", "1450"}, 1450, ""},
      {{"--fastest-time=1400"}, 1400, ""},
      {{"--fastest-time", "1530"}, 1530, ""},
      {{"--fastest-time", "1524", "--no-record"}, 1524, ""},
      {{"--rate", "a", "--fastest-time", "1450"}, 1450, ""},
      {{"--fastest-time", "1354"}, 1530, refusal + "1354'"},
      {{"--fastest-time", "1531"}, 1530, refusal + "1531'"},
      {{"--fastest-time", "1449"}, 1530, refusal + "1449'"},  // nine fifths
      {{"--fastest-time", "1460"}, 1460, ""},
      {{"--fastest-time", "1390"}, 1530, refusal + "1390'"},
      {{"--fastest-time", "01450"}, 1530, refusal + "01450'"},
      {{"--fastest-time", "145"}, 1530, refusal + "145'"},
      {{"--fastest-time", ""}, 1530, refusal + "'"},
      {{"--fastest-time"}, 1530, "option '--fastest-time' needs a value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Shown(c.words));
    const CommandLine line = Parse(c.words);
    EXPECT_EQ(line.problem, c.problem);
    EXPECT_EQ(line.action,
              c.problem.empty() ? CommandLine::Action::Run : CommandLine::Action::Refuse);
    EXPECT_EQ(line.fastestTime, c.fastestTime);
  }
}

TEST(ChooseRecordPlace, TheOptionTheVariableOrAtATerminalTheDataFolder) {
  // The columns after words follow the order of ChooseRecordPlace's last four arguments; a null
  // pointer there is a variable that is not set.
  struct Case {
    std::vector<std::string> words;
    bool terminal;
    const char* variable;
    const char* dataHome;
    const char* home;
    const char* path;  // nullptr: nothing recorded
  };
  // The option comes first, then the variable, then the data folder, which is used only at a
  // terminal. Away from one, the variable or the option still gives a record. An empty variable
  // counts as not set. A data home that is empty or relative, such as "data", is passed over for
  // .local/share under the home. --no-record wins over the variable too.
  const Case cases[] = {
      {{}, true, nullptr, "/x/data", "/home/h", "/x/data/stridequillary/races.csv"},
      {{}, true, nullptr, nullptr, "/home/h", "/home/h/.local/share/stridequillary/races.csv"},
      {{}, true, nullptr, "", "/home/h", "/home/h/.local/share/stridequillary/races.csv"},
      {{}, true, nullptr, "data", "/home/h", "/home/h/.local/share/stridequillary/races.csv"},
      {{}, true, "/v/r.csv", "/x/data", "/home/h", "/v/r.csv"},
      {{}, true, "", "/x/data", "/home/h", "/x/data/stridequillary/races.csv"},
      {{"-r", "o.csv"}, true, "/v/r.csv", "/x/data", "/home/h", "o.csv"},
      {{"--no-record"}, true, "/v/r.csv", "/x/data", "/home/h", nullptr},
      {{}, false, nullptr, "/x/data", "/home/h", nullptr},
      {{}, false, "/v/r.csv", "/x/data", "/home/h", "/v/r.csv"},
      {{"-r", "o.csv"}, false, nullptr, nullptr, nullptr, "o.csv"},
  };
  for (const Case& c : cases) {
    const CommandLine line = Parse(c.words);
    const RecordPlace place =
        ChooseRecordPlace(line.record, line.noRecord, c.terminal, c.variable, c.dataHome, c.home);
    EXPECT_EQ(place.path.value_or("(none)"), c.path ? c.path : "(none)");
    // Recording nothing because of --no-record, or away from a terminal, is no problem to report.
    EXPECT_EQ(place.problem, "");
  }
  // At a terminal with neither a data home nor a home there is nowhere to record. Unlike the rows
  // without a path above, this gives a problem, and its text must name the option that gets round
  // it.
  const RecordPlace homeless = ChooseRecordPlace({}, false, true, nullptr, nullptr, nullptr);
  EXPECT_FALSE(homeless.path);
  EXPECT_NE(homeless.problem.find("--no-record"), std::string::npos);
}

TEST(CommandLineTexts, VersionAndUsage) {
  EXPECT_EQ(VersionText(), "stridequillary 2.7\n");
  const std::string usage = UsageText();
  // The space after --print matters: without it the text of --printer would satisfy the search.
  for (const char* part :
       {"--printer DEST",     "--help",        "--version",   "STRIDEQUILLARY_PRINTER",
        "./races.prn",        "LPDEST",        "CUPS_SERVER", "man stridequillary",
        "Exit status",        "--record FILE", "--no-record", "--rate FILE",
        "--format",           "summary",       "--print ",    "STRIDEQUILLARY_RECORD",
        "XDG_DATA_HOME",      "line",          "--race",      "--overlay PCT",
        "--fastest-time TIME"}) {
    EXPECT_NE(usage.find(part), std::string::npos) << part;
  }
  // Every line fits an 80-column terminal.
  std::size_t start = 0;
  while (start < usage.size()) {
    const std::size_t end = usage.find('\n', start);
    // The length leaves out the newline, so 79 keeps the last column of the terminal free.
    EXPECT_LE(end - start, 79u) << usage.substr(start, end - start);
    start = end + 1;
  }
}

}  // namespace
}  // namespace sq
