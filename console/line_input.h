#pragma once

#include <string>
#include <string_view>

namespace sq {

class Console;

inline constexpr std::size_t kMaxAnswerLength = 255;

// Writes the prompt (and "? " unless questionMark is false) at the cursor, lets the user type
// and edit an answer, and returns it once it reads as a number; otherwise "Redo from start" and
// the question again where the cursor then stands.
float AskNumber(Console& console, std::string_view prompt, bool questionMark = true);

// The same for a text answer: leading blanks skipped, a quoted text taken whole, an unquoted one
// up to the end without its trailing blanks; a comma outside quotes is refused.
std::string AskText(Console& console, std::string_view prompt, bool questionMark = true);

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
NumberAnswer ParseNumberAnswer(std::string_view line);

struct TextAnswer {
  bool accepted = false;
  std::string value;
};
TextAnswer ParseTextAnswer(std::string_view line);

// The line editor alone: reads one answer at the cursor until Enter and makes the line end.
std::string ReadAnswerLine(Console& console);

}  // namespace sq
