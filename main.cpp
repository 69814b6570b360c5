#include <cstdio>
#include <new>

#include "console/session.h"
#include "flow/program.h"

int main() {
  try {
    return sq::RunProgram(sq::StartProgram);
  } catch (const std::bad_alloc&) {
    // The terminal, if it was set up, has been given back while the stack unwound.
    std::fputs("Out of memory\n", stderr);
    return 1;
  }
}
