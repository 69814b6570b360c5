#pragma once

#include <cstddef>
#include <string_view>

namespace sq {

enum class NumberError { None, TypeMismatch, Overflow };

// "Type mismatch" or "Overflow"; the empty text for None.
const char* NumberErrorMessage(NumberError error);

struct NumberScan {
  double value = 0.0;
  // Index just past the number and its type character (if any); the caller reads on from here.
  std::size_t end = 0;
  NumberError error = NumberError::None;
};

// Reads one number in the number form from the start of the text (decimal form with skipped
// blanks, optional exponent and type character, or the & radix form).
NumberScan ScanNumber(std::string_view text);

}  // namespace sq
