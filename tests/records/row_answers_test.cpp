#include "records/row_answers.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "handicap/field.h"
#include "numbers/answers.h"
#include "records/quoted_cell.h"
#include "text/cp437.h"

namespace sq::testing {
namespace {

// What the general reading makes of a text cell: its codes through the code page, then the text
// answer typed; nothing where either refuses it.
std::optional<std::string> TypedAnswer(std::string_view cell) {
  const std::optional<std::string> codes = Utf8ToCodes(cell);
  if (!codes) return std::nullopt;
  TextAnswer answer = ParseTextAnswer(*codes);
  if (!answer.accepted) return std::nullopt;
  return answer.value;
}

// The name, the final time and the class of random rows, read on the short path of printable
// ASCII and by the general reading: the same answers, and the same cell refused.
TEST(RowAnswers, TextCellsReadAsTheGeneralReadingReadsThem) {
  const std::vector<std::string> pieces = {
      "2",    "0", "4",        "U",  " ",    "\"", ",",
      "d",    "s", "\xC3\xA9", "\t", "\x1b", "X",  "\xE2\x86\x90",
      "\xFF", "~", "1"};
  std::mt19937 random(25);
  const auto text = [&](int most) {
    std::string made;
    for (int n = std::uniform_int_distribution<int>(1, most)(random); n > 0; --n) {
      made += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
    }
    return made;
  };
  for (int n = 0; n < 20000; ++n) {
    std::vector<std::string> cells = {"1", "",  "A",  "3", "",  "5", "", "2024", "U", "2",
                                      "3", "1", "20", "3", "2", "",  "", "",     ""};
    const std::size_t asked = static_cast<std::size_t>(n % 3);
    const Column column = asked == 0   ? Column::Name
                          : asked == 1 ? Column::FinalTime
                                       : Column::Class;
    if (asked == 0) cells[2] = text(4);
    if (asked == 1) cells[7] = random() % 2 == 0 ? text(6) : std::string("2").append(text(3));
    if (asked == 2) cells[8] = text(2);
    const std::string cell = cells[static_cast<std::size_t>(column)];
    const std::vector<std::string_view> views(cells.begin(), cells.end());
    const CsvRow row{views, 2, {}};
    const RecordColumns columns;
    TypedHorse horse;
    std::string refused;
    try {
      RowAnswers(row, columns).Read(horse);
    } catch (const Refusal& refusal) {
      refused = refusal.text.substr(0, refusal.text.find(" "));
    }
    std::optional<std::string> expected;
    if (asked == 0) {
      expected = Utf8ToCodes(cell);
      if (expected && IsExitMarker(*expected)) expected.reset();
    } else {
      expected = TypedAnswer(cell);
      if (expected && asked == 1 && !TypedFinalTime(*expected, kRecordFastestTime).fifths())
        expected.reset();
      if (expected && asked == 2 && !ClassOf(*expected)) expected.reset();
    }
    SCOPED_TRACE(cell);
    if (!expected) {
      EXPECT_EQ(refused, ColumnName(column));
      continue;
    }
    ASSERT_EQ(refused, "");
    if (asked == 0) {
      EXPECT_EQ(horse.name, *expected);
    } else if (asked == 1) {
      EXPECT_EQ(horse.finalTime.text(), *expected);
    } else {
      EXPECT_EQ(horse.classMove, *ClassOf(*expected));
    }
  }
}

// A row's cells may lie in a text that is UTF-8 as a whole while a cell is not: a character
// split between two cells is refused in the cell it starts.
TEST(RowAnswers, ACellIsUtf8OnItsOwn) {
  const std::string text = "1,\xC3\xA9";
  std::vector<std::string_view> cells(kColumnCount, std::string_view());
  cells[0] = std::string_view(text).substr(0, 1);
  cells[1] = std::string_view(text).substr(2, 1);
  cells[2] = std::string_view(text).substr(3, 1);
  const CsvRow row{cells, 4};
  const RecordColumns columns;
  try {
    RowAnswers(row, columns).CheckText();
    ADD_FAILURE() << "not refused";
  } catch (const Refusal& refusal) {
    EXPECT_EQ(refusal.text, std::string("entered \"\\xc3\": ") + kNotUtf8Text);
    EXPECT_EQ(refusal.line, 4);
  }
}

}  // namespace
}  // namespace sq::testing
