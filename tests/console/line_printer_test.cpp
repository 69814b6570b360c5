#include "console/line_printer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/memory_printer.h"

namespace sq {
namespace {

// Each call hands what it laid out to the printer at once; gathered, the same bytes go in one
// piece at the end. A report closed within a line leaves the next one at its line's start.
TEST(LinePrinter, EachCallGoesAtOnceOrTheGatheredReportInOnePiece) {
  struct Case {
    const char* what;
    std::function<void(LinePrinter&)> write;
    std::string printed;
    int handOvers;  // put at once
  };
  const std::string a70(70, 'a');
  const Case cases[] = {
      {"a row",
       [](LinePrinter& p) {
         p.PutText("Pacer");
         p.TabTo(30);
         p.PutLine(" 604 ");
       },
       "Pacer" + std::string(24, ' ') + " 604 \r\n", 3},
      {"a report closed within a line: the next starts in column 1",
       [&](LinePrinter& p) {
         p.PutText(a70);
         p.Close();
         p.PutText("eleven char");
       },
       a70 + "eleven char", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::MemoryPrinter paper;
    LinePrinter p(paper.Opener());
    c.write(p);
    p.Close();
    EXPECT_EQ(paper.Paper(), c.printed);
    EXPECT_EQ(paper.reports.front().handOvers, c.handOvers);
    testing::MemoryPrinter gathered;
    LinePrinter g(gathered.Opener());
    g.Gather();
    c.write(g);
    g.SendGathered();
    g.Close();
    EXPECT_EQ(gathered.Paper(), c.printed);
    EXPECT_EQ(gathered.reports.front().handOvers, 1);
  }
}

}  // namespace
}  // namespace sq
