#include "console/terminal.h"

namespace sq {

std::unique_ptr<Terminal> Terminal::Open(int, int, bool) { return nullptr; }

}  // namespace sq
