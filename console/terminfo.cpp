#include "console/terminfo.h"

#include "console/curses_api.h"

// term.h names a macro after every capability (lines, columns, bell, ...): it is included here
// alone, so that none of them reaches the rest of the program.
#include <term.h>

namespace sq::terminfo {

namespace {

bool Present(const char* value) {
  return value != nullptr && value != reinterpret_cast<const char*>(-1);
}

}  // namespace

bool Known(int outputFd) {
  TERMINAL* const before = cur_term;
  int status = 0;
  const bool known = ::setupterm(nullptr, outputFd, &status) == OK;
  if (known) ::del_curterm(::set_curterm(before));
  return known;
}

std::string WithoutPadding(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '$' && i + 1 < text.size() && text[i + 1] == '<') {
      const std::size_t close = text.find('>', i);
      if (close != std::string_view::npos) {
        i = close;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string Capability(const char* name) {
  const char* value = ::tigetstr(name);
  return Present(value) ? WithoutPadding(value) : std::string();
}

CursorShapes CursorShapeStrings() {
  const char* set = ::tigetstr("Ss");
  if (!Present(set)) return {};
  CursorShapes shapes;
  // Blinking block for insert, blinking underline for overwrite, as on a PC.
  shapes.insert = WithoutPadding(::tiparm(set, 1));
  shapes.overwrite = WithoutPadding(::tiparm(set, 3));
  shapes.reset = Capability("Se");
  if (shapes.reset.empty()) shapes.reset = WithoutPadding(::tiparm(set, 0));
  return shapes;
}

}  // namespace sq::terminfo
