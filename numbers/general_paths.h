#pragma once

#include <string>

namespace sq {

// The general writing of each number text alone, without its short path: what FormatNumber and
// ExactText give for every float. For the tests and the benchmarks that hold the short paths to
// them; the program calls FormatNumber and ExactText alone.
std::string FormatNumberInFull(float value);
std::string ExactTextInFull(float value);

}  // namespace sq
