#include "records/record_row.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "records/record_line_in_full.h"
#include "tests/handicap/typed_horses.h"
#include "tests/records/record_files.h"

namespace sq::testing {
namespace {

RecordRow Rated(std::int64_t race, const TypedHorse& horse) {
  return {race, "2026-05-01T19:30:00", horse, ComputeRating(AnswersOf(horse))};
}

TEST(RecordRow, HeaderNamesTheColumnsInOrder) {
  EXPECT_EQ(RecordHeader(),
            "race,entered,name,post_this_race,tier_this_race,post_last_race,tier_last_race,"
            "final_time,class,stretch_gain,driver_choice,parked_out_signs,races_this_year,wins,"
            "variant_choice,rating,raw_speed,finish,win_payoff,odds\r\n");
}

TEST(RecordRow, APlainHorseIsOneLineOfPlainCells) {
  EXPECT_EQ(RecordLine(Rated(1, WorkedExample())),
            "1,2026-05-01T19:30:00,1 Night Pacer,3,,5,,2024,U,2,3,1,20,3,2,605,609,,,\r\n");
}

// The tiers only for posts 9 and 10, the wins not for 999 races, fractions and negatives in
// their shortest exact form, a name with a comma, quotes and code 130 (é) quoted in UTF-8, a
// final time typed in quotes with a blank kept in the form's quotes, and the payoff as money.
TEST(RecordRow, AnswersAreWrittenSoThatTheyReadBack) {
  TypedHorse horse = WorkedExample();
  horse.name = "O'Hara, \"Lucky\" Caf\x82";
  horse.postThisRace = 9;
  horse.tierThisRace = 2;
  horse.postLastRace = 10;
  horse.tierLastRace = 1.5f;
  horse.finalTime = "2004";
  horse.classMove = ClassMove::Down;
  horse.stretchGain = 2.5f;
  horse.driverChoice = 1.5f;
  horse.racesThisYear = 999;
  horse.wins = 3;
  horse.variantChoice = 4.5f;
  RecordRow row = Rated(12, horse);
  row.finish = {false, 1, 1240};
  row.odds = BoardOdds{205, 100, true};
  EXPECT_EQ(RecordLine(row),
            "12,2026-05-01T19:30:00,\"O'Hara, \"\"Lucky\"\" Café\",9,2,10,1.5,2004,D,"
            "2.5,1.5,1,999,,4.5,585.5,589.5,1,12.40,2.05\r\n");
  // Read back through the rater, the row is the same.
  const RatedText rated = RateText(RecordHeader() + RecordLine(row));
  ASSERT_EQ(rated.problem, "");
  ASSERT_EQ(rated.races.size(), 1U);
  EXPECT_EQ(rated.races[0], RecordLine(row));
}

// A record saved by a spreadsheet keeps its columns: the header and each row in its order, its
// first cell empty or not, without the result columns when it has none; a scratch as S.
TEST(RecordRow, ARowGoesOutInTheColumnsOfTheHeader) {
  std::string problem;
  // The finish, the name, the race and the time entered first, then the rest in the record's
  // order, without the payoff.
  std::vector<std::string_view> names = {"finish", "name", "race", "entered"};
  names.insert(names.end(), kColumnNames.begin() + 3, kColumnNames.begin() + kRequiredColumns);
  const std::optional<RecordColumns> reordered = RecordColumns::Read(names, problem);
  ASSERT_TRUE(reordered) << problem;
  EXPECT_EQ(RecordHeader(*reordered),
            "finish,name,race,entered,post_this_race,tier_this_race,post_last_race,tier_last_race,"
            "final_time,class,stretch_gain,driver_choice,parked_out_signs,races_this_year,wins,"
            "variant_choice,rating,raw_speed\r\n");
  RecordRow row = Rated(3, WorkedExample());
  EXPECT_EQ(RecordLine(row, *reordered),
            ",1 Night Pacer,3,2026-05-01T19:30:00,3,,5,,2024,U,2,3,1,20,3,2,605,609\r\n");
  row.finish.scratched = true;
  EXPECT_EQ(RecordLine(row, *reordered),
            "S,1 Night Pacer,3,2026-05-01T19:30:00,3,,5,,2024,U,2,3,1,20,3,2,605,609\r\n");
  EXPECT_EQ(RecordLine(row, reordered->InRecordOrder()),
            "3,2026-05-01T19:30:00,1 Night Pacer,3,,5,,2024,U,2,3,1,20,3,2,605,609,S\r\n");
}

// A user's own columns go out where they stand, with their cells as the file held them, empty
// in a row that has none; in the record's order each follows the column it followed.
TEST(RecordRow, AUsersOwnColumnsGoOutInTheirPlace) {
  std::string problem;
  std::vector<std::string_view> names = {"notes", "name", "track", "race", "entered"};
  names.insert(names.end(), kColumnNames.begin() + 3, kColumnNames.begin() + kRequiredColumns);
  names.push_back("odds?");
  const std::optional<RecordColumns> own = RecordColumns::Read(names, problem);
  ASSERT_TRUE(own) << problem;
  EXPECT_EQ(own->Count(), kRequiredColumns + 3);
  const std::string tail = ",3,,5,,2024,U,2,3,1,20,3,2,605,609";
  EXPECT_EQ(RecordHeader(*own),
            "notes,name,track,race,entered,post_this_race,tier_this_race,post_last_race,"
            "tier_last_race,final_time,class,stretch_gain,driver_choice,parked_out_signs,"
            "races_this_year,wins,variant_choice,rating,raw_speed,odds?\r\n");
  RecordRow row = Rated(3, WorkedExample());
  EXPECT_EQ(RecordLine(row, *own), ",1 Night Pacer,,3,2026-05-01T19:30:00" + tail + ",\r\n");
  row.ownCells = {"boxed, then clear", "Café", "5-2"};
  EXPECT_EQ(RecordLine(row, *own),
            "\"boxed, then clear\",1 Night Pacer,Café,3,2026-05-01T19:30:00" + tail + ",5-2\r\n");
  EXPECT_EQ(RecordHeader(own->InRecordOrder()),
            "notes,race,entered,name,track,post_this_race,tier_this_race,post_last_race,"
            "tier_last_race,final_time,class,stretch_gain,driver_choice,parked_out_signs,"
            "races_this_year,wins,variant_choice,rating,raw_speed,odds?\r\n");
  EXPECT_EQ(RecordLine(row, own->InRecordOrder()),
            "\"boxed, then clear\",3,2026-05-01T19:30:00,1 Night Pacer,Café" + tail + ",5-2\r\n");
}

// A race's rows written at once are their lines one after another, in every column in the
// record's order and in a user's own columns alike.
TEST(RecordRow, RowsWrittenAtOnceAreTheirLinesInTurn) {
  RecordRow plain = Rated(7, WorkedExample());
  RecordRow quoted = Rated(12, WorkedExample());
  quoted.entered = "late, then boxed";
  quoted.finish.place = 2;
  std::string problem;
  std::vector<std::string_view> names = {"notes"};
  names.insert(names.end(), kColumnNames.begin(), kColumnNames.begin() + kRequiredColumns);
  const std::optional<RecordColumns> own = RecordColumns::Read(names, problem);
  ASSERT_TRUE(own) << problem;
  const RecordRow* const rows[] = {&plain, &quoted, &plain};
  for (const RecordColumns& columns : {RecordColumns(), *own}) {
    std::string lines(MostRecordLinesBytes(rows, columns), '\0');
    lines.resize(
        static_cast<std::size_t>(WriteRecordLines(lines.data(), rows, columns) - lines.data()));
    EXPECT_EQ(lines, RecordLineInFull(plain, columns) + RecordLineInFull(quoted, columns) +
                         RecordLineInFull(plain, columns));
  }
}

// Each cell written straight into the line gives the line of the cells made one by one: on
// random rows, their texts with separators, quotes, blanks at the ends, control codes and
// accents, their numbers any float, in random orders of the columns, with a user's own or not.
TEST(RecordRow, ALineWrittenInPlaceIsTheLineOfItsCells) {
  std::mt19937 random(25);
  const std::string pieces[] = {"a", "Z", " ", ",", "\"", "\x1b", "\x82", "\r", "\n", "9", ";"};
  const auto text = [&](int most) {
    std::string made;
    for (int n = std::uniform_int_distribution<int>(0, most)(random); n > 0; --n) {
      made += pieces[std::uniform_int_distribution<std::size_t>(0, std::size(pieces) - 1)(random)];
    }
    return made;
  };
  const auto number = [&] {
    const auto bits = static_cast<std::uint32_t>(random());
    return random() % 2 == 0 ? std::bit_cast<float>(bits) : static_cast<float>(bits % 2000) / 4;
  };
  for (int n = 0; n < 5000; ++n) {
    // Every column, or those of a record made before there were results.
    std::vector<std::string_view> names(
        kColumnNames.begin(),
        kColumnNames.begin() + (n % 2 == 0 ? kColumnCount : kRequiredColumns));
    RecordRow row;
    row.race = static_cast<std::int64_t>(random()) >> (random() % 64);
    row.entered = text(4);
    row.horse.name = text(6);
    // A time the rules read as often as not, the cell of every row the program rates.
    row.horse.finalTime = random() % 2 == 0 ? TypedFinalTime("2024") : TypedFinalTime(text(5));
    row.horse.classMove = static_cast<ClassMove>(random() % 3);
    row.horse.postThisRace = random() % 2 == 0 ? 9 : number();
    row.horse.tierThisRace = number();
    row.horse.postLastRace = random() % 2 == 0 ? 10 : number();
    row.horse.tierLastRace = number();
    for (float* value : {&row.horse.stretchGain, &row.horse.driverChoice, &row.horse.parkedOutSigns,
                         &row.horse.variantChoice, &row.result.rating, &row.result.rawSpeed}) {
      *value = number();
    }
    row.horse.racesThisYear = random() % 2 == 0 ? kNoRaceFigure : number();
    if (random() % 2 == 0) row.horse.wins = number();
    row.finish.scratched = random() % 4 == 0;
    if (random() % 2 == 0) row.finish.place = static_cast<int>(random() % 12);
    if (random() % 2 == 0) row.finish.payoffCents = static_cast<std::int64_t>(random() % 10000000);
    if (random() % 2 == 0) {
      // A decimal over a power of ten, as a cell gives it; a fraction over any whole number.
      const bool decimal = random() % 2 == 0;
      const std::int64_t scale[] = {1, 10, 100, 1000};
      row.odds = BoardOdds{
          static_cast<std::int64_t>(random() % 1000000 + 1),
          decimal ? scale[random() % 4] : static_cast<std::int64_t>(random() % 1000 + 1), decimal};
    }
    // Half of them in the record's own order, which the writer takes without choosing a column
    // from cell to cell when every column is there.
    if (n % 4 >= 2) std::shuffle(names.begin(), names.end(), random);
    // A third of them with columns of the user's own, somewhere, their cells there or not.
    if (n % 3 == 0) {
      for (const std::string_view own : {"notes", "track"}) {
        names.insert(names.begin() + static_cast<std::ptrdiff_t>(random() % (names.size() + 1)),
                     own);
      }
      if (random() % 2 == 0) row.ownCells = {text(5), text(2)};
    }
    std::string problem;
    const std::optional<RecordColumns> columns = RecordColumns::Read(names, problem);
    ASSERT_TRUE(columns) << problem;
    const std::string line = RecordLine(row, *columns);
    ASSERT_EQ(line, RecordLineInFull(row, *columns));
    const RecordRow* const rows[] = {&row};
    ASSERT_LE(line.size(), MostRecordLinesBytes(rows, *columns));
  }
}

// A name or an entered time goes out as it stands only when the cells made one by one would
// have it so: every code in every place of texts of every length up to two words and more.
TEST(RecordRow, TextCellsCheckedWordByWordAreTheCellsMadeOneByOne) {
  RecordRow row;
  row.horse.finalTime = "2024";
  const RecordColumns every;
  for (std::size_t size = 0; size <= 17; ++size) {
    for (std::size_t at = 0; at < size; ++at) {
      for (int code = 0; code < 256; ++code) {
        std::string text(size, 'a');
        text[at] = static_cast<char>(code);
        row.horse.name = text;
        row.entered = std::string(size, 'a');
        ASSERT_EQ(RecordLine(row), RecordLineInFull(row, every))
            << size << " " << at << " " << code;
        row.horse.name = "a";
        row.entered = text;
        ASSERT_EQ(RecordLine(row), RecordLineInFull(row, every))
            << size << " " << at << " " << code;
      }
    }
  }
}

TEST(RecordRow, RaceNumbersReadAsWholeNumbersOfEighteenDigitsAtMost) {
  const struct {
    std::string_view cell;
    std::optional<std::int64_t> race;
  } cases[] = {
      {"7", 7},
      {"007", 7},
      {"-3", -3},
      {"-0", 0},
      {"999999999999999999", 999999999999999999},
      {"-999999999999999999", -999999999999999999},
      {"1000000000000000000", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"+1", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1.5", std::nullopt},
      {"1e5", std::nullopt},
      {"1/", std::nullopt},
      {"1:", std::nullopt},
      {"--1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadRaceNumber(c.cell), c.race) << c.cell;
}

// Every cell of up to six bytes from digits and the bytes next to them (and a sign, a blank, a
// byte beyond ASCII), and each of those bytes at every place of a cell of ones up to nine long,
// read as from_chars reads a whole number that fills the cell.
TEST(RecordRow, RaceNumbersReadAsFromCharsReadsThem) {
  const auto reference = [](std::string_view cell) -> std::optional<std::int64_t> {
    std::int64_t race = 0;
    const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), race);
    const std::size_t digits = cell.size() - (cell.starts_with('-') ? 1 : 0);
    if (error != std::errc() || end != cell.data() + cell.size() || digits > 18) {
      return std::nullopt;
    }
    return race;
  };
  constexpr std::string_view kBytes = "09/:5- \x80";
  std::string cell;
  for (std::size_t size = 1; size <= 6; ++size) {
    cell.assign(size, kBytes[0]);
    for (;;) {
      ASSERT_EQ(ReadRaceNumber(cell), reference(cell)) << cell;
      std::size_t place = 0;
      for (; place < size; ++place) {
        const std::size_t next = kBytes.find(cell[place]) + 1;
        if (next < kBytes.size()) {
          cell[place] = kBytes[next];
          break;
        }
        cell[place] = kBytes[0];
      }
      if (place == size) break;
    }
  }
  for (std::size_t size = 1; size <= 9; ++size) {
    for (std::size_t place = 0; place < size; ++place) {
      for (const char byte : std::string_view("0123456789/:- \x80")) {
        cell.assign(size, '1');
        cell[place] = byte;
        ASSERT_EQ(ReadRaceNumber(cell), reference(cell)) << cell;
      }
    }
  }
}

TEST(RecordRow, TypedTextQuotesOnlyWhatTheFormWouldChange) {
  EXPECT_EQ(TypedText("2024"), "2024");
  EXPECT_EQ(TypedText("2 024"), "2 024");
  EXPECT_EQ(TypedText(" 2024"), "\" 2024\"");
  EXPECT_EQ(TypedText("2024 "), "\"2024 \"");
  EXPECT_EQ(TypedText("20,24"), "\"20,24\"");
  EXPECT_EQ(TypedText(""), "");
}

TEST(RecordRow, EnteredIsTheLocalTimeToTheSecond) {
  EXPECT_TRUE(std::regex_match(EnteredNow(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)")));
}

}  // namespace
}  // namespace sq::testing
