#pragma once

#include <string>
#include <string_view>

#include "numbers/number_form.h"

namespace sq {

struct TextValue {
  double value = 0.0;
  NumberError error = NumberError::None;
};

// The value of the number at the start of the text; whatever follows it is ignored. An error of
// the number form is reported to the caller, which decides what it means.
TextValue ValueOfText(std::string_view text);

// Substrings by position (the first character is position 1). A negative count, or a start
// below 1, ends the run with "Illegal function call".
std::string FirstChars(std::string_view text, int count);
std::string MiddleChars(std::string_view text, int start, int count);
std::string LastChars(std::string_view text, int count);

}  // namespace sq
