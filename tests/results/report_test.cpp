#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/line_printer.h"
#include "results/printed_report.h"
#include "tests/results/results_run.h"
#include "text/cp437.h"

namespace sq::testing {
namespace {

// The report's lines after its ten heading lines and before its last two.
std::string HorseLines(const std::string& report) {
  std::size_t start = 0;
  for (int line = 0; line < 10; ++line) start = report.find("\r\n", start) + 2;
  const std::size_t tail = std::string("\r\n").size() + 45 + 2;
  return report.substr(start, report.size() - tail - start);
}

TEST(ResultsReport, ThreeHorsesByteForByte) {
  ResultsRun run(PrintingKeys("3") + "N");
  run.Run(FieldOf(kThreeHorses));

  // One report, ended, so that a print queue sends it to paper.
  ASSERT_EQ(run.sc.paper.reports.size(), 1u);
  EXPECT_EQ(run.sc.paper.reports[0].bytes, Fixture("results/fixtures/report_three_horses.prn"));
  EXPECT_TRUE(run.sc.paper.reports[0].finished);
  // Laid out whole first, it goes to the printer in one piece.
  EXPECT_EQ(run.sc.paper.reports[0].handOvers, 1);
  // The race number screen stays, with the another race question under it.
  EXPECT_EQ(run.sc.display.finalScreen, FixtureScreen("results/fixtures/race_number.txt"));
  EXPECT_FALSE(run.AnotherRace());
}

TEST(ResultsReport, AnEmptyRaceHasTheHeadingsAndTheClosingLineAlone) {
  ResultsRun run(PrintingKeys("3") + "Y");
  run.Run(FieldOf({}));

  EXPECT_EQ(run.Paper(), Fixture("results/fixtures/report_empty.prn"));
  EXPECT_TRUE(run.AnotherRace());
}

TEST(ResultsReport, RaceNumberIsWrittenInTheNumberFormatAndNamesTheReport) {
  struct Case {
    const char* typed;
    const char* line;
    const char* title;  // the job name on a print queue: the number without its blanks
  };
  const Case cases[] = {
      {"3", "Race Number:  3 ", "STRIDEQUILLARY race 3"},
      {"-2.5", "Race Number: -2.5 ", "STRIDEQUILLARY race -2.5"},
      {".125", "Race Number:  .125 ", "STRIDEQUILLARY race .125"},
      {"12345678", "Race Number:  1.234568E+07 ", "STRIDEQUILLARY race 1.234568E+07"},
      {"0", "Race Number:  0 ", "STRIDEQUILLARY race 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ResultsRun run(PrintingKeys(c.typed) + "N");
    run.Run(FieldOf(kThreeHorses));
    const std::string report = run.Paper();
    const std::size_t third = 45 + 2 + 2;
    ASSERT_GT(report.size(), third);
    EXPECT_EQ(report.substr(third, report.find("\r\n", third) - third), c.line);
    ASSERT_EQ(run.sc.paper.reports.size(), 1u);
    EXPECT_EQ(run.sc.paper.reports[0].title, c.title);
    EXPECT_EQ(Row(run.sc.display.finalScreen, 12),
              Placed({{14, "Race number? " + std::string(c.typed)}}));
  }
}

// A printed horse line: the name from column 1, the raw speed's sign place in column 30, the
// rating's in column 38, the rating's trailing blank and the line end.
std::string Line(const std::string& name, const std::string& rawSpeed, const std::string& rating) {
  return Placed({{1, name}, {30, rawSpeed}, {38, rating}}) + " \r\n";
}

TEST(ResultsReport, HorseLines) {
  const std::string n29(29, 'M'), n30 = "1-" + std::string(28, 'L'), n80(80, 'W');
  // The figures of a name that has passed column 30, on a line of their own.
  const std::string pushed = "\r\n" + Line("", " 609", " 605");
  struct Case {
    const char* what;
    std::vector<Horse> horses;
    std::string lines;
  };
  const Case cases[] = {
      {"a 29-character name leaves the raw speed's sign place in column 30",
       {{n29, 605, 609}},
       Line(n29, " 609", " 605")},
      {"a 30-character name takes two lines", {{n30, 605, 609}}, n30 + pushed},
      {"an 80-character name is ended by the printer; no empty line follows",
       {{n80, 605, 609}},
       n80 + pushed},
      {"negative figures", {{"2-BACKMARKER", -3, -12}}, Line("2-BACKMARKER", "-12", "-3")},
      {"fractions", {{"4-HALF STEP", 612.5f, 610.5f}}, Line("4-HALF STEP", " 610.5", " 612.5")},
      {"an empty name", {{"", 600, 600}}, Line("", " 600", " 600")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResultsRun run(PrintingKeys("1") + "N");
    run.Run(FieldOf(c.horses));
    EXPECT_EQ(HorseLines(run.Paper()), c.lines);
  }
}

TEST(ResultsReport, TenHorsesTenLines) {
  std::vector<Horse> horses;
  std::string lines;
  for (int n = 1; n <= 10; ++n) {
    // Built by appending: g++ 12 at -O3 warns falsely about a literal plus a string.
    std::string name = "H";
    name += std::to_string(n);
    std::string rating = " ";
    rating += std::to_string(600 + n);
    horses.push_back({name, 600.0f + n, 590.0f});
    lines += Line(name, " 590", rating);
  }
  ResultsRun run(PrintingKeys("10") + "N");
  run.Run(FieldOf(horses));
  EXPECT_EQ(HorseLines(run.Paper()), lines);
}

// A printer's sink that keeps the lines as a terminal shows them: each line's codes as the UTF-8
// of their glyphs, an LF after it.
class TextSink final : public PrinterSink {
 public:
  explicit TextSink(std::string& text) : text_(text) {}
  void PutLines(const LaidLines& lines) override {
    ForEachLine(lines, [this](std::string_view codes, bool ended) {
      text_ += CodesToUtf8(codes);
      if (ended) text_ += '\n';
    });
  }
  void Finish() override {}

 private:
  std::string& text_;
};

// On standard output a report is written as text straight into the output: the printer's lines
// in UTF-8, within the room it asks for.
TEST(ResultsReport, AsTextIsThePrintedLinesInUtf8) {
  std::vector<Horse> longest;  // ten names as long as a name goes, of three-byte glyphs
  for (int n = 0; n < RaceField::kSlots; ++n) longest.push_back({std::string(255, '\xDB'), 1, 2});
  const std::vector<Horse> fields[] = {
      kThreeHorses,
      {},
      {{std::string(30, 'L'), 605, 609}, {std::string(80, 'W'), -3, -12.5f}},
      {{"Caf\x82 \x1b]0;x\x07", 612.5f, 610.5f}, {"\x7f", 1e9f, 0}},
      longest,
      // Raw speeds of eight characters and of nine, which pass the rating's column, after names
      // that end just before the raw speed's column and in it.
      {{std::string(28, 'M'), 1, 123456},
       {std::string(29, 'M'), 1, 1234567},
       {std::string(29, 'M'), -1, -12345.5f},
       {"", 0.5f, 1e-9f}},
      // Fractions, whose writer touches bytes past their texts' ends.
      {{"4-HALF STEP", 612.0625f, 610.5f}, {"5-QUARTER", 0.25f, 610.25f}},
  };
  // Race numbers whose line the label leaves room for, and one that reaches the last column.
  const std::string roomy(66, '7'), reaching(67, '7');
  for (const std::vector<Horse>& horses : fields) {
    const RaceField field = FieldOf(horses);
    for (const std::string_view number :
         {std::string_view(" 3 "), std::string_view("-12345678901234567890 "),
          std::string_view(roomy), std::string_view(reaching),
          std::string_view("\xDB"
                           "4")}) {
      std::string printed;
      LinePrinter printer([&printed](const std::string&, PrinterWait&) {
        return std::make_unique<TextSink>(printed);
      });
      PrintReportJob(printer, field, number);
      std::vector<char> room(MostReportTextBytes(field, number));
      char* const end = WriteReportText(room.data(), field, number);
      EXPECT_EQ(std::string(room.data(), end), printed) << horses.size() << " horses";
    }
  }
}

}  // namespace
}  // namespace sq::testing
