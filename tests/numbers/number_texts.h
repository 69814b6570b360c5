#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <string>
#include <string_view>

namespace sq::testing {

// Calls check for every plain decimal of up to mostDigits digits, leading zeros included, with
// its point at each place or none, behind each of the signs; false at the first failure.
template <typename Check>
bool ForEveryPlainDecimal(int mostDigits, std::initializer_list<std::string_view> signs,
                          Check check) {
  for (int digits = 1, count = 10; digits <= mostDigits; ++digits, count *= 10) {
    for (int n = 0; n < count; ++n) {
      std::string number = std::to_string(n);
      number.insert(0, static_cast<std::size_t>(digits) - number.size(), '0');
      for (int point = -1; point <= digits; ++point) {
        std::string typed = number;
        if (point >= 0) typed.insert(static_cast<std::size_t>(point), 1, '.');
        for (const std::string_view sign : signs) {
          check(std::string(sign) + typed);
          if (::testing::Test::HasFailure()) return false;
        }
      }
    }
  }
  return true;
}

// The texts the number form's short path is held to its general reading on: every text of up
// to five characters of an alphabet of digits, points, signs, a blank, an exponent letter and a
// type character (plain decimals and the texts just beside them); every plain decimal of up to
// five digits, leading zeros included, with its point at each place or none, with and without
// a minus; and random plain decimals of 15 to 20 digits, on both sides of the most digits that
// count, and random texts of the whole form. Stops at the first failure.
template <typename Check>
void ForSampleNumberTexts(Check check) {
  const auto ok = [&check](std::string_view text) {
    check(text);
    return !::testing::Test::HasFailure();
  };
  constexpr std::string_view kAlphabet = "0159.-+ E!";
  std::string text;
  const auto spell = [&](auto& self, std::size_t length) -> bool {
    if (!ok(text)) return false;
    if (length == 5) return true;
    for (const char c : kAlphabet) {
      text.push_back(c);
      const bool going = self(self, length + 1);
      text.pop_back();
      if (!going) return false;
    }
    return true;
  };
  if (!spell(spell, 0)) return;

  if (!ForEveryPlainDecimal(5, {"", "-"}, check)) return;

  std::mt19937 random(25);
  const auto pick = [&random](std::string_view from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
  };
  for (int i = 0; i < 20000; ++i) {
    std::string longer(15 + random() % 6, '0');
    for (char& c : longer) c = pick("0123456789");
    if (random() % 2 != 0) longer.insert(random() % (longer.size() + 1), 1, '.');
    if (!ok(longer)) return;
    std::string any(random() % 25, ' ');
    for (char& c : any) c = pick("0123456789012345.-+ Ed%#&H");
    if (!ok(any)) return;
  }
}

}  // namespace sq::testing
