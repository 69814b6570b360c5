#include "records/file_rater.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/records/record_files.h"

namespace sq::testing {
namespace {

// A record without the result columns, as most of these cases need none.
const std::string kHeader = HeaderWithoutResults();

// A horse whose points are all 0 but the class (D, 0): its rating is its final time.
std::string PlainRow(const std::string& race, const std::string& name, const std::string& time) {
  return race + ",," + name + ",3,,3," + ",\"" + time + "\",D,0,1,0,999,,1,,\r\n";
}

TEST(FileRater, RatesEachRaceInTheOrderOfTheRatingsScreen) {
  // 600 (P), 590 (Q), 600 (R), 580 (S): the field reads S, Q, R, P, the equal P and R reversed
  // by the exchanges that brought the lower ones forward.
  const RatedText rated = RateText(kHeader + PlainRow("4", "P", "2000") +
                                   PlainRow("4", "Q", "1580") + PlainRow("4", "R", "2000") +
                                   PlainRow("4", "S", "1560") + PlainRow("5", "T", "2010"));
  ASSERT_EQ(rated.problem, "");
  ASSERT_EQ(rated.races.size(), 2U);
  EXPECT_EQ(rated.races[0],
            "4,,S,3,,3,,1560,D,0,1,0,999,,1,580,580\r\n"
            "4,,Q,3,,3,,1580,D,0,1,0,999,,1,590,590\r\n"
            "4,,R,3,,3,,2000,D,0,1,0,999,,1,600,600\r\n"
            "4,,P,3,,3,,2000,D,0,1,0,999,,1,600,600\r\n");
  EXPECT_EQ(rated.races[1], "5,,T,3,,3,,2010,D,0,1,0,999,,1,605,605\r\n");
}

// Records joined, or rows pasted with their header: the header repeated where it stands is
// passed over, however it is written; one in another order, or with other columns, is a row.
TEST(FileRater, AHeaderRepeatedInsideTheRecordIsPassedOver) {
  std::string quoted;
  for (std::size_t column = 0; column < kRequiredColumns; ++column) {
    quoted += std::string(column > 0 ? "," : "") + "\"" + std::string(kColumnNames[column]) + "\"";
  }
  const std::string rows = PlainRow("4", "P", "2000") + PlainRow("4", "Q", "1580");
  const std::string withNotes = kHeader.substr(0, kHeader.size() - 2) + ",notes\r\n";
  const auto Noted = [](std::string row) { return row.insert(row.size() - 2, ",n"); };
  const std::string rated =
      "4,,Q,3,,3,,1580,D,0,1,0,999,,1,590,590\r\n"
      "4,,P,3,,3,,2000,D,0,1,0,999,,1,600,600\r\n";
  struct Case {
    std::string text;
    std::vector<std::string> races;
    std::string problem;
  };
  const Case cases[] = {
      {kHeader + PlainRow("4", "P", "2000") + kHeader + PlainRow("4", "Q", "1580"), {rated}, ""},
      {kHeader + PlainRow("4", "P", "2000") + "\xEF\xBB\xBF" + quoted + "\n" +
           PlainRow("4", "Q", "1580"),
       {rated},
       ""},
      {kHeader + rows + kHeader.substr(0, kHeader.size() - 2), {rated}, ""},
      {kHeader + rows + RecordHeader(), {rated}, "races.csv:4: 20 cells where the header has 17"},
      {kHeader + rows + "entered,race" + kHeader.substr(12),
       {rated},
       "races.csv:4: race \"entered\": not a whole number (up to 18 digits)"},
      // With a column of the user's own, the header repeated is the whole of it, that one too.
      {withNotes + Noted(PlainRow("4", "P", "2000")) + withNotes +
           Noted(PlainRow("4", "Q", "1580")),
       {"4,,Q,3,,3,,1580,D,0,1,0,999,,1,590,590,n\r\n4,,P,3,,3,,2000,D,0,1,0,999,,1,600,600,n\r\n"},
       ""},
      {withNotes + Noted(PlainRow("4", "P", "2000")) + kHeader,
       {"4,,P,3,,3,,2000,D,0,1,0,999,,1,600,600,n\r\n"},
       "races.csv:3: 17 cells where the header has 18"},
  };
  for (const Case& c : cases) {
    const RatedText got = RateText(c.text);
    EXPECT_EQ(got.races, c.races) << c.text;
    EXPECT_EQ(got.problem, c.problem) << c.text;
  }
}

// Races of many equal ratings: the field and the rows beside it are in the order the form's
// field takes when each horse is stored after the one before it.
TEST(FileRater, EachRaceIsOrderedAsTheFormOrdersItsField) {
  std::mt19937 random(25);
  const char* const times[] = {"1560", "1580", "2000", "2010"};
  std::string text = kHeader;
  std::vector<RaceField> stored;
  for (int race = 1; race <= 300; ++race) {
    RaceField field;
    const int horses = std::uniform_int_distribution<int>(1, RaceField::kSlots)(random);
    for (int n = 1; n <= horses; ++n) {
      const std::string name = std::to_string(race) + "-" + std::to_string(n);
      const char* const time = times[random() % std::size(times)];
      text += PlainRow(std::to_string(race), name, time);
      field.Slot(n).name = name;
      const float fifths = *ParseFinalTime(time);
      field.StoreEntry(n, fifths, fifths);
    }
    if (horses < RaceField::kSlots) field.Slot(horses + 1).name = std::string(kExitMarker);
    stored.push_back(field);
  }
  const TextInput input(text);
  std::size_t races = 0;
  RateRecord(input.fd(), "races.csv", [&](const RatedRace& race) {
    const RaceField& field = stored[races++];
    for (int n = 1; n <= static_cast<int>(race.rows.size()) + 1 && n <= RaceField::kSlots; ++n) {
      ASSERT_EQ(race.field.Slot(n).name, field.Slot(n).name) << race.race << " slot " << n;
      if (n > static_cast<int>(race.rows.size())) continue;
      ASSERT_EQ(race.rows[static_cast<std::size_t>(n - 1)]->horse.name, field.Slot(n).name);
      ASSERT_EQ(race.field.Slot(n).rating, field.Slot(n).rating);
      ASSERT_EQ(race.field.Slot(n).rawSpeed, field.Slot(n).rawSpeed);
    }
  });
  EXPECT_EQ(races, stored.size());
}

TEST(FileRater, TheFieldHoldsTheRaceAndTheExitMarkerAfterIt) {
  const TextInput input(kHeader + PlainRow("1", "A", "2000") + PlainRow("1", "B", "1580"));
  std::vector<std::string> names;
  RateRecord(input.fd(), "races.csv", [&](const RatedRace& race) {
    for (int n = 1; n <= 3; ++n) names.push_back(race.field.Slot(n).name);
    EXPECT_EQ(race.field.Slot(1).rating, 590);
    EXPECT_EQ(race.field.Slot(2).rawSpeed, 600);
  });
  EXPECT_EQ(names, (std::vector<std::string>{"B", "A", "XXX"}));
}

// The field shows its names where the race's rows hold them. A race of ten, the last lowest,
// fills its rows again with the race after it: a copy of that race's field shows nothing after
// the marker, where the names of the rows filled again stood.
TEST(FileRater, ACopyOfTheFieldShowsNothingAfterTheMarker) {
  const char* const times[] = {"2040", "2030", "2020", "2010", "2000",
                               "1590", "1580", "1570", "1560", "1550"};
  std::string text = kHeader;
  for (int n = 0; n < RaceField::kSlots; ++n) {
    text += PlainRow("1", "Horse " + std::to_string(n), times[n]);
  }
  for (int n = 0; n < 5; ++n) text += PlainRow("2", std::string(40, 'a' + n), "2000");
  const TextInput input(text);
  std::vector<RaceField> copies;
  RateRecord(input.fd(), "races.csv", [&](const RatedRace& race) { copies.push_back(race.field); });
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0].Slot(1).name, "Horse 9");
  EXPECT_EQ(copies[1].Slot(5).name, std::string(40, 'e'));
  EXPECT_EQ(copies[1].Slot(6).name, "XXX");
  for (int n = 7; n <= RaceField::kSlots; ++n) EXPECT_EQ(copies[1].Slot(n).name, "") << n;
}

TEST(FileRater, ColumnsMayComeInAnyOrderAndCellsAsTyped) {
  // The answers of the worked example, in another order, with the number forms the form reads;
  // entered, rating and raw_speed are not used.
  const std::string header =
      "variant_choice,wins,races_this_year,parked_out_signs,driver_choice,stretch_gain,class,"
      "final_time,tier_last_race,post_last_race,tier_this_race,post_this_race,name,entered,race,"
      "raw_speed,rating\r\n";
  const RatedText rated =
      RateText("\xEF\xBB\xBF" + header + "2,&H3,20,1,3, 2 ,u,2024,,5,,3!,Night Pacer,x,7,0,0\r\n");
  ASSERT_EQ(rated.problem, "");
  ASSERT_EQ(rated.races.size(), 1U);
  EXPECT_EQ(rated.races[0], "7,x,Night Pacer,3,,5,,2024,U,2,3,1,20,3,2,605,609\r\n");
}

// One cell of a good row changed at a time: the message names the file, the line, the column,
// the cell and the reason.
TEST(FileRater, ACellTheFormWouldRefuseStopsTheRunWithWhereAndWhy) {
  const std::vector<std::string> good = {"1", "",  "Dancer", "3",  "",  "5", "", "2024", "U",
                                         "2", "3", "1",      "20", "3", "2", "", ""};
  struct Case {
    Column column;
    std::string cell;
    std::string message;
  };
  const std::string notATime =
      ": not a final time (four digits: minutes, seconds 00 to 59, fifths 0 to 4, from 1530 to "
      "2200)";
  const Case cases[] = {
      {Column::Race, "first", "race \"first\": not a whole number (up to 18 digits)"},
      {Column::Race, "1.5", "race \"1.5\": not a whole number (up to 18 digits)"},
      {Column::Name, "XXX", "name \"XXX\": the exit marker, not a horse's name"},
      {Column::Name, std::string(256, 'n'),
       "name \"" + std::string(40, 'n') + "\"...: longer than 255 characters"},
      {Column::Name, "\xE2\x82\xAC",
       "name \"\xE2\x82\xAC\": not UTF-8 text of code page 437 characters"},
      // A control code is valid UTF-8, but no character of a name or an answer.
      {Column::Name,
       "A\x1b"
       "B",
       "name \"A\\x1bB\": a control code"},
      {Column::Name, std::string("A\0B", 3), "name \"A\\x00B\": a control code"},
      {Column::Name, "Caf\xC3\xA9\x7f", "name \"Caf\xC3\xA9\\x7f\": a control code"},
      {Column::Name, "\"two\nlines\"", "name \"two\\x0alines\": a control code"},
      {Column::Name,
       "\xC2\x9B"
       "2J",
       "name \"\\xc2\\x9b2J\": a control code"},
      {Column::Class, "U\t", "class \"U\\x09\": a control code"},
      {Column::PostThisRace, "3\x7f", "post_this_race \"3\\x7f\": a control code"},
      {Column::PostThisRace, "11", "post_this_race \"11\": not a post position (1 to 10)"},
      {Column::PostThisRace, "", "post_this_race \"\": not a post position (1 to 10)"},
      {Column::PostLastRace, "0", "post_last_race \"0\": not a post position (1 to 10)"},
      {Column::PostThisRace, "3a", "post_this_race \"3a\": not a number"},
      {Column::PostThisRace, "1e99", "post_this_race \"1e99\": not a number (Overflow)"},
      {Column::PostThisRace, "2.5%", "post_this_race \"2.5%\": not a number (Type mismatch)"},
      {Column::FinalTime, "2025", "final_time \"2025\"" + notATime},
      {Column::FinalTime, "1990", "final_time \"1990\"" + notATime},
      {Column::FinalTime, "01600", "final_time \"01600\"" + notATime},
      {Column::FinalTime, "2 024", "final_time \"2 024\"" + notATime},
      {Column::FinalTime, "2024x", "final_time \"2024x\"" + notATime},
      {Column::FinalTime, "1399", "final_time \"1399\"" + notATime},
      {Column::FinalTime, "2201", "final_time \"2201\"" + notATime},
      {Column::FinalTime, "\"20,24\"", "final_time \"20,24\": refused as typed (Redo from start)"},
      {Column::Class, "Up", "class \"Up\": not a class move (U, S or D)"},
      {Column::StretchGain, "21", "stretch_gain \"21\": not a stretch gain (0 to 20)"},
      {Column::StretchGain, "-1", "stretch_gain \"-1\": not a stretch gain (0 to 20)"},
      {Column::DriverChoice, "5", "driver_choice \"5\": not a driver choice (1 to 4)"},
      {Column::ParkedOutSigns, "7",
       "parked_out_signs \"7\": not a count of parked-out signs (0 to 6)"},
      {Column::RacesThisYear, "9",
       "races_this_year \"9\": fewer than 10 races (use last year's, or 999)"},
      {Column::Wins, "21", "wins \"21\": more wins than races"},
      {Column::VariantChoice, "0", "variant_choice \"0\": not a track variant choice (1 to 5)"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> cells = good;
    cells[static_cast<std::size_t>(c.column)] = c.cell;
    std::string row;
    for (const std::string& cell : cells) row += (row.empty() ? "" : ",") + cell;
    const RatedText rated = RateText(kHeader + PlainRow("1", "Before", "2000") + row + "\r\n");
    EXPECT_EQ(rated.problem, "races.csv:3: " + c.message);
    // The row's race, when it reads, is not written without it: a race is checked whole.
    EXPECT_EQ(rated.races.size(), c.column == Column::Race ? 1U : 0U) << c.message;
  }
}

// A user's own column is no answer: whatever it holds is not read as one, only checked as a name
// is, so that it never writes a control code out; a cell the code page cannot show is refused.
TEST(FileRater, AUsersOwnColumnIsCheckedAsANameIsAndNoMore) {
  const std::string header = "notes," + kHeader;
  struct Case {
    std::string cell;
    std::string problem;
  };
  const Case cases[] = {
      {"", ""},
      {"5-2, \"then\" 12abc", ""},
      {"Caf\xC3\xA9 \xE2\x86\x90", ""},  // é and the glyph of code 27
      {"a\x1b"
       "b",
       "races.csv:3: notes \"a\\x1bb\": not UTF-8 text of code page 437 characters"},
      {"\xE2\x82\xAC",
       "races.csv:3: notes \"\xE2\x82\xAC\": not UTF-8 text of code page 437 characters"},
      {"\xff", "races.csv:3: notes \"\\xff\": not UTF-8 text (save the file as \"CSV UTF-8\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    std::string quoted = "\"";
    for (const char ch : c.cell) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    quoted += "\",";
    const RatedText rated = RateText(header + "," + PlainRow("1", "Before", "2000") + quoted +
                                     PlainRow("1", "A", "2010"));
    EXPECT_EQ(rated.problem, c.problem);
    if (c.problem.empty()) {
      ASSERT_EQ(rated.races.size(), 1u);
      EXPECT_NE(rated.races[0].find("A,3,,3,,2010,D,0,1,0,999,,1,605,605"), std::string::npos);
    }
  }
}

// Where semicolons or tabs separate the cells, a number's comma is its decimal mark, as its point
// is; where commas do, a decimal comma is refused with the two ways to mend it. A stretch gain
// and a payoff, each written back in the record's separator and decimal mark: the one its
// numbers show, a comma until they show one.
TEST(FileRater, DecimalCommasWhereTheCellsAreNotSeparatedByCommas) {
  struct Case {
    char separator;
    Column column;
    std::string cell;
    std::string written;  // the cell in the rows written, or the message of its refusal
  };
  const std::string hint = "a decimal comma where commas separate the cells (write ";
  const Case cases[] = {
      {';', Column::StretchGain, "1,5", "1,5"},
      {';', Column::StretchGain, "1.5", "1.5"},  // the record's numbers show a point
      {'\t', Column::StretchGain, "2,25", "2,25"},
      {';', Column::WinPayoff, "5,20", "5,20"},
      {';', Column::WinPayoff, "5,2", "5,20"},
      {';', Column::WinPayoff, "12", "12,00"},
      {',', Column::WinPayoff, "5.20", "5.20"},
      {',', Column::StretchGain, "\"1,5\"",
       "races.csv:2: stretch_gain \"1,5\": " + hint + "\"1.5\", or save the file with semicolons)"},
      {',', Column::WinPayoff, "\"5,20\"",
       "races.csv:2: win_payoff \"5,20\": " + hint + "\"5.20\", or save the file with semicolons)"},
      {';', Column::Odds, "2,5", "2,5"},
      {';', Column::Odds, "5-2", "5-2"},
      {',', Column::Odds, "2.5", "2.5"},
      {',', Column::Odds, "\"2,5\"",
       "races.csv:2: odds \"2,5\": " + hint + "\"2.5\", or save the file with semicolons)"},
      {';', Column::Odds, "2,,5", "races.csv:2: odds \"2,,5\": not odds (like 5-2, 5/2 or 2,5)"},
      {',', Column::StretchGain, "\"1,2,3\"", "races.csv:2: stretch_gain \"1,2,3\": not a number"},
      {';', Column::StretchGain, "1,2,3", "races.csv:2: stretch_gain \"1,2,3\": not a number"},
      {';', Column::StretchGain, "1,5,", "races.csv:2: stretch_gain \"1,5,\": not a number"},
      {';', Column::WinPayoff, "5,205", "races.csv:2: win_payoff \"5,205\": not a payoff"},
      {';', Column::WinPayoff, "1.005,20", "races.csv:2: win_payoff \"1.005,20\": not a payoff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.separator) + " " + c.cell);
    std::vector<std::string> cells(kColumnNames.begin(), kColumnNames.end());
    std::vector<std::string> row = {"1", "",  "A",   "3", "",  "3", "", "2000", "D", "0",
                                    "1", "0", "999", "",  "1", "",  "", "1",    "",  ""};
    row[static_cast<std::size_t>(c.column)] = c.cell;
    std::string text;
    for (const std::vector<std::string>* line : {&cells, &row}) {
      for (std::size_t at = 0; at < line->size(); ++at) {
        if (at > 0) text += c.separator;
        text += (*line)[at];
      }
      text += "\r\n";
    }
    const RatedText rated = RateText(text);
    if (c.written.rfind("races.csv", 0) == 0) {
      EXPECT_EQ(rated.problem, c.written);
      continue;
    }
    ASSERT_EQ(rated.problem, "");
    ASSERT_EQ(rated.races.size(), 1u);
    const std::string line = rated.races[0].substr(0, rated.races[0].size() - 2);
    std::vector<std::string> written;
    for (std::size_t at = 0, next = 0; next != std::string::npos; at = next + 1) {
      next = line.find(c.separator, at);
      written.push_back(line.substr(at, next - at));
    }
    EXPECT_EQ(written[static_cast<std::size_t>(c.column)], c.written) << line;
  }
}

// The form takes a name of 255 characters: so does the file, counted in characters, not bytes.
TEST(FileRater, ANameOf255CharactersIsTakenAsTheFormTakesIt) {
  std::string name;
  for (int n = 0; n < 255; ++n) name += "\xC3\xA9";  // é, two bytes
  const RatedText rated = RateText(kHeader + PlainRow("1", name, "2000"));
  EXPECT_EQ(rated.problem, "");
  ASSERT_EQ(rated.races.size(), 1U);
  EXPECT_EQ(rated.races[0], "1,," + name + ",3,,3,,2000,D,0,1,0,999,,1,600,600\r\n");
  EXPECT_EQ(RateText(kHeader + PlainRow("1", name + "x", "2000")).problem,
            "races.csv:2: name \"" + name.substr(0, 80) + "\"...: longer than 255 characters");
}

TEST(FileRater, TiersAreNeededForPostsNineAndTenAndWinsNotReadFor999) {
  const std::string start = kHeader + "1,,A,";
  EXPECT_EQ(RateText(start + "9,,3,,2024,U,0,1,0,999,,1,,\n").problem,
            "races.csv:2: tier_this_race \"\": needed for posts 9 and 10");
  EXPECT_EQ(RateText(start + "3,,10,3,2024,U,0,1,0,999,,1,,\n").problem,
            "races.csv:2: tier_last_race \"3\": not a tier (1 or 2)");
  // A tier beside another post, and wins beside 999 races, are not read.
  const RatedText rated = RateText(start + "3,7,10,2,2024,U,0,1,0,999,junk,1,,\n");
  EXPECT_EQ(rated.problem, "");
  ASSERT_EQ(rated.races.size(), 1U);
  EXPECT_EQ(rated.races[0], "1,,A,3,,10,2,2024,U,0,1,0,999,,1,618,614\r\n");
}

TEST(FileRater, TheRacesBeforeAFaultAreHandedOn) {
  std::string text = kHeader + PlainRow("1", "A", "2000");
  for (char horse = 'a'; horse <= 'k'; ++horse) text += PlainRow("2", {horse}, "2000");
  const RatedText rated = RateText(text);
  ASSERT_EQ(rated.races.size(), 1U);
  EXPECT_EQ(rated.problem,
            "races.csv:13: race \"2\": more than 10 horses in one race (the tenth at line 12)");
}

// Rows of other races between two of a race's rows: up to 999 of them the race is still open,
// from 1000 on it has closed. Races come out in the order of their first rows, a race that
// closed early (its tenth horse) waiting for one opened before it.
TEST(FileRater, ARaceIsWholeWithOtherRacesRowsBetweenItsOwn) {
  const auto between = [](int rows, int firstRace = 2) {
    std::string text;
    for (int n = 0; n < rows; ++n)
      text += PlainRow(std::to_string(firstRace + n / 10), "B", "2000");
    return text;
  };
  const std::string first = PlainRow("1", "A1", "1580");
  const std::string again = PlainRow("1", "A2", "2000");
  const RatedText joined = RateText(kHeader + first + between(999) + again);
  ASSERT_EQ(joined.problem, "");
  ASSERT_EQ(joined.races.size(), 101U);
  EXPECT_EQ(
      joined.races[0],
      "1,,A1,3,,3,,1580,D,0,1,0,999,,1,590,590\r\n1,,A2,3,,3,,2000,D,0,1,0,999,,1,600,600\r\n");

  const RatedText apart = RateText(kHeader + first + between(1000) + again);
  EXPECT_EQ(apart.problem,
            "races.csv:1003: race \"1\": back after its race closed at line 2 (a race's rows "
            "stand at most 1000 rows apart)");
  ASSERT_EQ(apart.races.size(), 101U);
  EXPECT_EQ(apart.races[0], "1,,A1,3,,3,,1580,D,0,1,0,999,,1,590,590\r\n");

  // Race 2's last row is 1000 rows back, though race 1's, after it, is not yet.
  const RatedText left = RateText(kHeader + first + PlainRow("2", "C1", "2000") + again +
                                  between(999, 3) + PlainRow("2", "C2", "2000"));
  EXPECT_EQ(left.problem,
            "races.csv:1004: race \"2\": back after its race closed at line 3 (a race's rows "
            "stand at most 1000 rows apart)");

  std::vector<std::string> order;
  const TextInput input(kHeader + first + between(10) + again);
  RateRecord(input.fd(), "races.csv", [&](const RatedRace& race) {
    order.push_back(std::to_string(race.rows.front()->race) + "x" +
                    std::to_string(race.rows.size()));
  });
  EXPECT_EQ(order, (std::vector<std::string>{"1x2", "2x10"}));
}

// Each race tells, as it is handed on, whether its last row is the last row read: the race of
// the record's last row is the last one handed on that says so, wherever its rows stand and
// whichever race is handed on after it.
TEST(FileRater, ARaceTellsWhetherItHoldsTheLastRowRead) {
  const auto row = [](int race) { return PlainRow(std::to_string(race), "H", "2000"); };
  std::string tenth;  // race 2 closed at its tenth horse, the record's last row
  for (int n = 0; n < 10; ++n) tenth += row(2);
  std::string closedEarly;  // race 1 closed at its tenth horse, race 2 after it
  for (int n = 0; n < 10; ++n) closedEarly += row(1);
  struct Case {
    std::string rows;
    std::vector<std::string> races;  // each race handed on, with its flag
  };
  const Case cases[] = {
      {row(1) + row(2), {"1 no", "2 yes"}},
      {row(1) + row(2) + row(2) + row(1), {"1 yes", "2 no"}},
      {row(1) + tenth, {"1 no", "2 yes"}},
      {closedEarly + row(2), {"1 yes", "2 yes"}},
      {row(3), {"3 yes"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> races;
    const TextInput input(kHeader + c.rows);
    RateRecord(input.fd(), "races.csv", [&](const RatedRace& race) {
      races.push_back(std::to_string(race.race) + (race.holdsLastRowRead ? " yes" : " no"));
    });
    EXPECT_EQ(races, c.races) << c.rows;
  }
}

TEST(FileRater, AFileThatIsNoRecordIsRefusedWithItsLine) {
  struct Case {
    std::string text;
    std::string problem;
  };
  const std::string allButWins =
      "race,entered,name,post_this_race,tier_this_race,post_last_race,tier_last_race,final_time,"
      "class,stretch_gain,driver_choice,parked_out_signs,races_this_year,variant_choice,rating,"
      "raw_speed";
  const Case cases[] = {
      {"", "races.csv:1: no header row: not a race record"},
      {allButWins + "\n", "races.csv:1: no column \"wins\""},
      {allButWins + ",horse\n", "races.csv:1: no column \"wins\""},
      {allButWins + ",wins,race\n", "races.csv:1: column \"race\" given twice"},
      {allButWins + ",wins,notes,notes\n", "races.csv:1: column \"notes\" given twice"},
      {allButWins + ",,wins\n", "races.csv:1: column 17 has no name"},
      {allButWins + ",wins,\n", "races.csv:1: column 18 has no name"},
      {kHeader + "\n\n1,2,3\n", "races.csv:4: 3 cells where the header has 17"},
      {kHeader + PlainRow(",1", "A", "2000"), "races.csv:2: 18 cells where the header has 17"},
      {kHeader + "1,,\"A\"B,3,,3,,2000,D,0,1,0,999,,1,,\n",
       "races.csv:2: not CSV: a quote out of place"},
      {"\x7f"
       "ELF\x02\x01\x01\n",
       "races.csv:1: no column \"race\""},
      {"race\xE9\n",
       "races.csv:1: column \"race\\xe9\": not UTF-8 text (save the file as \"CSV UTF-8\")"},
      {"race,ent", "races.csv:1: an unfinished last row, not rated: \"race,ent\""},
  };
  for (const Case& c : cases) EXPECT_EQ(RateText(c.text).problem, c.problem) << c.text;
}

}  // namespace
}  // namespace sq::testing
