#pragma once

#include <functional>

#include "console/console.h"

namespace sq {

// Runs the program's body on this process's standard input and output: drawn on the terminal
// when standard output is one, written as a transcript otherwise; keys from the terminal, or
// from standard input read as a script when it is no terminal. Returns the exit status.
int RunProgram(const std::function<void(Console&)>& body);

}  // namespace sq
