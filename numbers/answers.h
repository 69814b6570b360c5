#pragma once

#include <string>
#include <string_view>

namespace sq {

// To the nearest whole number, halves to the even neighbour; outside -32768 to 32767 the run
// ends with "Overflow".
int RoundToWhole(float value);

// The parses of a finished answer line, for AskNumber and AskText. A refused answer gives no
// value; when the refusal has a message of its own ("Overflow", "Type mismatch") it is set.
struct NumberAnswer {
  bool accepted = false;
  float value = 0.0f;
  const char* message = nullptr;
};
// Digits alone (up to seven) are read on a short path; other plain decimals on ScanNumber's.
NumberAnswer ParseNumberAnswer(std::string_view line);
// The same parse on the general reading of the number form alone (ScanNumberInFull), for the
// tests and the benchmarks that hold ParseNumberAnswer's short path to it.
NumberAnswer ParseNumberAnswerInFull(std::string_view line);

struct TextAnswer {
  bool accepted = false;
  std::string value;
};
TextAnswer ParseTextAnswer(std::string_view line);

}  // namespace sq
