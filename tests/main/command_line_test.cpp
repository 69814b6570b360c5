#include "main/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sq {
namespace {

CommandLine Parse(std::vector<std::string> words) {
  words.insert(words.begin(), "stridequillary");
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  return ParseCommandLine(static_cast<int>(words.size()), argv.data());
}

TEST(ParseCommandLine, Table) {
  using A = CommandLine::Action;
  struct Case {
    std::vector<std::string> words;
    A action;
    const char* printer;  // nullptr: none given
    const char* problem;
  };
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
      {{"--print", "x"}, A::Run, "x", ""},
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
    std::string shown;
    for (const std::string& w : c.words) shown += w + " ";
    SCOPED_TRACE(shown);
    const CommandLine line = Parse(c.words);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.problem, c.problem);
    if (c.printer == nullptr) {
      EXPECT_FALSE(line.printer.has_value());
    } else {
      ASSERT_TRUE(line.printer.has_value());
      EXPECT_EQ(*line.printer, c.printer);
    }
  }
}

TEST(CommandLineTexts, VersionAndUsage) {
  EXPECT_EQ(VersionText(), "stridequillary 2.7\n");
  const std::string usage = UsageText();
  for (const char* part :
       {"--printer DEST", "--help", "--version", "STRIDEQUILLARY_PRINTER", "./races.prn", "LPDEST",
        "CUPS_SERVER", "man stridequillary", "Exit status"}) {
    EXPECT_NE(usage.find(part), std::string::npos) << part;
  }
  // Every line fits an 80-column terminal.
  std::size_t start = 0;
  while (start < usage.size()) {
    const std::size_t end = usage.find('\n', start);
    EXPECT_LE(end - start, 79u) << usage.substr(start, end - start);
    start = end + 1;
  }
}

}  // namespace
}  // namespace sq
