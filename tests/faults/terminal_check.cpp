#include "tests/faults/terminal_check.h"

#include <cstring>
#include <vector>

#include "bench/vt_screen.h"

namespace sqfaults {

namespace {

// The full-screen mode of xterm-256color, entered and left.
constexpr std::string_view kEnterScreen = "\x1b[?1049h";
constexpr std::string_view kLeaveScreen = "\x1b[?1049l";

struct ControlSequence {
  std::string parameters;  // with a private marker, if any
  std::string intermediates;
  char final = 0;
};

// Every control sequence (ESC [ ...) in the bytes, in order.
std::vector<ControlSequence> ControlSequences(std::string_view bytes) {
  std::vector<ControlSequence> found;
  for (std::size_t at = bytes.find("\x1b["); at != std::string_view::npos;
       at = bytes.find("\x1b[", at + 1)) {
    ControlSequence sequence;
    std::size_t i = at + 2;
    while (i < bytes.size() && bytes[i] >= 0x30 && bytes[i] <= 0x3F)
      sequence.parameters += bytes[i++];
    while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x2F) {
      sequence.intermediates += bytes[i++];
    }
    if (i < bytes.size()) sequence.final = bytes[i];
    found.push_back(sequence);
  }
  return found;
}

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// Whether the later of two markers is the one that gives back (or neither was sent).
bool EndsWith(std::string_view output, std::string_view changes, std::string_view restores) {
  const std::size_t changed = output.rfind(changes);
  return changed == std::string_view::npos ||
         (output.rfind(restores) != std::string_view::npos && output.rfind(restores) > changed);
}

void Note(std::string& notes, const char* what) {
  if (!notes.empty()) notes += ", ";
  notes += what;
}

// The last cursor shape set must be the terminal's own, the last colours its own.
void CheckAttributes(std::string_view output, std::string& notes) {
  const ControlSequence* shape = nullptr;
  const ControlSequence* colours = nullptr;
  const auto sequences = ControlSequences(output);
  for (const ControlSequence& sequence : sequences) {
    if (sequence.final == 'q' && sequence.intermediates == " ") shape = &sequence;
    if (sequence.final == 'm' && sequence.intermediates.empty()) colours = &sequence;
  }
  if (shape != nullptr && shape->parameters != "2" && shape->parameters != "0" &&
      !shape->parameters.empty()) {
    Note(notes, "a cursor shape");
  }
  if (colours == nullptr) return;
  std::string field;
  for (std::size_t i = 0; i <= colours->parameters.size(); ++i) {
    const char c = i < colours->parameters.size() ? colours->parameters[i] : ';';
    if (c != ';') {
      field += c;
      continue;
    }
    if (!field.empty() && field != "0" && field != "39" && field != "49") {
      Note(notes, "colours");
      return;
    }
    field.clear();
  }
}

}  // namespace

TerminalCheck CheckTerminal(std::string_view output, const termios& before, const termios& after) {
  TerminalCheck check;
  check.modesGivenBack = SameModes(before, after);
  if (!EndsWith(output, kEnterScreen, kLeaveScreen)) Note(check.notGivenBack, "the full screen");
  if (!EndsWith(output, "\x1b[?25l", "\x1b[?25h")) Note(check.notGivenBack, "a hidden cursor");
  CheckAttributes(output, check.notGivenBack);
  if (output.find(kEnterScreen) != std::string_view::npos) {
    const std::size_t left = output.rfind(kLeaveScreen);
    sqbench::VtScreen screen(25, 80);
    screen.Feed(output.substr(0, left));
    check.lastScreen = screen.Dump();
  }
  return check;
}

}  // namespace sqfaults
