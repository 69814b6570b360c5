#include "terminal/terminfo.h"

#include <cstdlib>

#include "terminal/curses_api.h"

// term.h names a macro after every capability (lines, columns, bell, ...): it is included here
// alone, so that none of them reaches the rest of the program.
#include <term.h>

namespace sq::terminfo {

namespace {

bool Present(const char* value) {
  return value != nullptr && value != reinterpret_cast<const char*>(-1);
}

// A terminal type as a message may show it: printable ASCII only, and not too long.
std::string ShownType(std::string_view type) {
  constexpr std::size_t kLongest = 40;
  std::string shown;
  for (const char c : type.substr(0, kLongest)) shown += c >= ' ' && c <= '~' ? c : '?';
  if (type.size() > kLongest) shown += "...";
  return shown;
}

}  // namespace

std::string Unsuitable(int outputFd) {
  constexpr const char* kAdvice = "set TERM to your terminal, e.g. xterm-256color";
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') return std::string("TERM is not set; ") + kAdvice;
  const std::string named = "terminal type '" + ShownType(type) + "'";
  TERMINAL* const before = cur_term;
  int status = 0;
  if (::setupterm(nullptr, outputFd, &status) != OK) {
    // 1: a hard-copy terminal, which has no cursor to place.
    if (status == 1) return named + " cannot place the cursor; " + kAdvice;
    return named + " is not known to terminfo; " + kAdvice;
  }
  const bool placesCursor = Present(::tigetstr("cup"));
  ::del_curterm(::set_curterm(before));
  if (!placesCursor) return named + " cannot place the cursor; " + kAdvice;
  return {};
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
