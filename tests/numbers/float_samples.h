#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

namespace sq::testing {

// The floats the number texts' short paths are held to their general paths on, both signs of
// each: every whole number of sixteenths below 4096 (every rating among them); the first and last
// floats of every binary exponent; the floats around each power of ten from 10^-7 to 10^9 and
// around 2^24; and random floats, random sixteenths below 2^24 and random whole numbers. Stops at
// the first failure.
template <typename Check>
void ForSampleFloats(Check check) {
  constexpr int kRandomCount = 100000;
  const auto both = [&check](float value) {
    check(value);
    check(-value);
    return !::testing::Test::HasFailure();
  };
  for (std::uint32_t sixteenths = 0; sixteenths < (1U << 16); ++sixteenths) {
    if (!both(static_cast<float>(sixteenths) / 16)) return;
  }
  constexpr std::uint32_t kEdge = 256;
  for (std::uint32_t exponent = 0; exponent < 255; ++exponent) {
    for (std::uint32_t mantissa = 0; mantissa < kEdge; ++mantissa) {
      if (!both(std::bit_cast<float>(exponent << 23 | mantissa))) return;
      if (!both(std::bit_cast<float>(exponent << 23 | (0x7FFFFF - mantissa)))) return;
    }
  }
  constexpr int kAround = 2048;
  const auto around = [&both](float centre) {
    float value = centre;
    for (int i = 0; i < kAround; ++i) value = std::nextafter(value, 0.0f);
    for (int i = 0; i < 2 * kAround; ++i, value = std::nextafter(value, INFINITY)) {
      if (!both(value)) return false;
    }
    return true;
  };
  for (double power = 1e-7; power <= 1e9; power *= 10) {
    if (!around(static_cast<float>(power))) return;
  }
  if (!around(16777216.0f)) return;
  std::mt19937 random(25);
  for (int i = 0; i < kRandomCount; ++i) {
    const auto any = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (std::isfinite(any) && !both(any)) return;
    if (!both(static_cast<float>(random() >> 4) / 16)) return;
    if (!both(static_cast<float>(random() >> 8))) return;
  }
}

}  // namespace sq::testing
