#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace sq {

// Codes looked at eight at a time, as the words of 64 bits they fill.

inline constexpr std::uint64_t kEveryCode = 0x0101010101010101;  // 1 in each code of a word
inline constexpr std::uint64_t kHighBits = 0x8080808080808080;

// The high bit of each code of the word that is zero, and of none other.
inline std::uint64_t ZeroCodes(std::uint64_t word) {
  return (word - kEveryCode) & ~word & kHighBits;
}

// Whether `holds` is true of some word of the codes: eight at a time, the last eight read again
// from the end; fewer than eight padded with `filler`, a code that `holds` never finds.
template <typename Holds>
bool SomeWordHolds(std::string_view codes, char filler, Holds holds) {
  const char* const at = codes.data();
  const std::size_t size = codes.size();
  const auto word = [at](std::size_t from) {
    std::uint64_t codes = 0;
    std::memcpy(&codes, at + from, sizeof codes);
    return codes;
  };
  if (size < 8) {
    std::uint64_t padded = kEveryCode * static_cast<unsigned char>(filler);
    std::memcpy(&padded, at, size);
    return holds(padded);
  }
  bool held = holds(word(size - 8));
  for (std::size_t i = 0; i + 8 < size; i += 8) held |= holds(word(i));
  return held;
}

// Whether every code is printable ASCII, blank to tilde.
inline bool IsPrintableAscii(std::string_view codes) {
  return std::all_of(codes.begin(), codes.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

}  // namespace sq
