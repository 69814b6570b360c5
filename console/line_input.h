#pragma once

#include <string>
#include <string_view>

#include "numbers/answers.h"

namespace sq {

class Console;

// What "Redo from start" does with the keys typed after the refused answer: they answer the
// question asked again, or, where the questions are typed ahead from paper (the entry form),
// those that had come when the refusal was shown are dropped (Console::DropTypedAhead).
enum class TypedAhead { Kept, DroppedOnRefusal };

// Writes the prompt (and "? " unless questionMark is false) at the cursor, lets the user type
// and edit an answer, and returns it once it reads as a number; otherwise "Redo from start" and
// the question again where the cursor then stands.
float AskNumber(Console& console, std::string_view prompt, bool questionMark = true,
                TypedAhead typedAhead = TypedAhead::Kept);

// The same for a text answer: leading blanks skipped, a quoted text taken whole, an unquoted one
// up to the end without its trailing blanks; a comma outside quotes is refused.
std::string AskText(Console& console, std::string_view prompt, bool questionMark = true,
                    TypedAhead typedAhead = TypedAhead::Kept);

// The line editor alone: reads one answer at the cursor until Enter and makes the line end.
std::string ReadAnswerLine(Console& console);

}  // namespace sq
