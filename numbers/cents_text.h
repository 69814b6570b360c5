#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sq {

// An amount of money in whole cents as it is written: the whole units, a point and two digits,
// a minus before a negative amount (1234.40, 0.05, -3.00).
std::string CentsText(std::int64_t cents);
// The same text written at out (room for kCentsTextMost characters); the end of it returned.
inline constexpr std::size_t kCentsTextMost = 24;
char* WriteCentsText(char* out, std::int64_t cents);

}  // namespace sq
