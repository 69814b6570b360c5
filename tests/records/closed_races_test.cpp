#include "records/closed_races.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <random>

namespace sq::testing {
namespace {

// Races closed as a record closes them, mostly upward a few lines apart, now and then far apart,
// below one closed before, or at the ends of the race numbers: each is found as it was kept,
// and a number never closed is not.
TEST(ClosedRaces, EachRaceIsFoundAsItClosed) {
  constexpr std::int64_t kLowest = -999'999'999'999'999'999;
  constexpr std::int64_t kHighest = 999'999'999'999'999'999;
  std::mt19937_64 random(25);
  for (int run = 0; run < 20; ++run) {
    ClosedRaces closed;
    std::map<std::int64_t, ClosedRace> kept;
    std::int64_t race = run % 2 == 0 ? kLowest : 0;
    long line = 1;
    for (int n = 0; n < 3000; ++n) {
      const int kind = std::uniform_int_distribution<int>(0, 19)(random);
      std::int64_t number = race + 1;
      if (kind == 0)
        number = race + std::uniform_int_distribution<std::int64_t>(2, 1'000'000)(random);
      if (kind == 1) number = race - std::uniform_int_distribution<std::int64_t>(1, 500)(random);
      if (n == 2999) number = kHighest;
      line += std::uniform_int_distribution<long>(kind == 2 ? -2000 : 1,
                                                  kind == 3 ? 90000 : 12)(random);
      if (kept.count(number) != 0 || number < kLowest) continue;
      const ClosedRace one{number, line, kind % 3 == 0};
      closed.Add(one);
      kept[number] = one;
      race = std::max(race, number);
    }
    for (const auto& [number, one] : kept) {
      ASSERT_EQ(closed.Find(number), one) << number;
      if (kept.count(number + 1) == 0) {
        ASSERT_EQ(closed.Find(number + 1), std::nullopt);
      }
      if (number > kLowest && kept.count(number - 1) == 0) {
        ASSERT_EQ(closed.Find(number - 1), std::nullopt);
      }
    }
    EXPECT_EQ(closed.Find(std::numeric_limits<std::int64_t>::max()), std::nullopt);
  }
}

}  // namespace
}  // namespace sq::testing
