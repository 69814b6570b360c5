#include "terminal/terminfo.h"

#include <cstdlib>
#include <new>
#include <string>

// term.h names a macro after every capability (lines, columns, bell, ...): it is included here
// alone, so that none of them reaches the rest of the program.
#define NCURSES_NOMACROS 1
#include <curses.h>
#include <term.h>

#include "text/byte_classes.h"

namespace sq::terminfo {

namespace {

// A string capability of the entry set up, without padding; empty when it has none (a null
// pointer) or the name is no string capability (-1).
std::string String(const char* name) {
  const char* value = ::tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return WithoutPadding(value);
}

// A numeric capability; 0 when absent (-1) or no number (-2).
int Number(const char* name) {
  const int value = ::tigetnum(name);
  return value > 0 ? value : 0;
}

// A boolean capability; false when absent (0) or no boolean (-1).
bool Flag(const char* name) {
  return ::tigetflag(name) > 0;
}

// A terminal type as a message may show it: printable ASCII only, and not too long.
std::string ShownType(std::string_view type) {
  constexpr std::size_t kLongest = 40;
  std::string shown;
  for (const char c : type.substr(0, kLongest)) shown += IsPrintableAscii(c) ? c : '?';
  if (type.size() > kLongest) shown += "...";
  return shown;
}

CursorShapes ShapeStrings() {
  const std::string set = String("Ss");
  if (set.empty()) return {};
  CursorShapes shapes;
  // Blinking block for insert, blinking underline for overwrite, as on a PC.
  shapes.insert = Format(set, 1);
  shapes.overwrite = Format(set, 3);
  shapes.reset = String("Se");
  if (shapes.reset.empty()) shapes.reset = Format(set, 0);
  return shapes;
}

// The screen's colours: white text on the 16 backgrounds, where the terminal has them.
void ReadColours(Capabilities& found) {
  const std::string background = String("setab");
  const std::string foreground = String("setaf");
  found.defaultColours = String("op");
  if (background.empty() || foreground.empty()) return;
  found.colours = Number("colors");
  if (found.colours < 8) {
    found.colours = 0;
    return;
  }
  found.whiteText = Format(foreground, 7);
  const int used = found.colours >= 16 ? 16 : 8;
  for (int colour = 0; colour < used; ++colour) {
    found.backgrounds[colour] = Format(background, colour);
  }
}

// The editing keys by their capability names: the plain key's, and the one its modified forms
// build on, which alone names the key with Shift (kHOM, or kUP, which is no standard name) and
// with a digit names it with xterm's modifier parameter (kHOM5: Ctrl+Home).
struct EditingKeyNames {
  SequenceKey key;
  const char* plain;
  const char* modified;
};
constexpr EditingKeyNames kEditingKeys[] = {
    {SequenceKey::Up, "kcuu1", "kUP"},     {SequenceKey::Down, "kcud1", "kDN"},
    {SequenceKey::Left, "kcub1", "kLFT"},  {SequenceKey::Right, "kcuf1", "kRIT"},
    {SequenceKey::Home, "khome", "kHOM"},  {SequenceKey::End, "kend", "kEND"},
    {SequenceKey::Insert, "kich1", "kIC"}, {SequenceKey::Delete, "kdch1", "kDC"},
    {SequenceKey::PageUp, "kpp", "kPRV"},  {SequenceKey::PageDown, "knp", "kNXT"},
};

// The function keys kf1 to kf63 go by dozens, as terminfo numbers xterm's: F1 to F12 plain,
// then with Shift, Ctrl, Ctrl+Shift, Alt and Alt+Shift (as modifier parameters).
constexpr int kFunctionKeyDozens[] = {kUnmodified, 2, 5, 6, 3, 4};
constexpr int kFunctionKeys = 63;

// The sequences the keys of the entry set up send, the plain editing keys first.
std::vector<KeySequence> KeyStrings() {
  std::vector<KeySequence> keys;
  const auto add = [&keys](const std::string& name, SequenceKey key, int modifiers) {
    std::string bytes = String(name.c_str());
    if (!bytes.empty()) keys.push_back({std::move(bytes), key, modifiers});
  };
  for (const EditingKeyNames& names : kEditingKeys) add(names.plain, names.key, kUnmodified);
  add("kcbt", SequenceKey::BackTab, kUnmodified);
  for (int n = 1; n <= kFunctionKeys; ++n) {
    add("kf" + std::to_string(n), FunctionKey((n - 1) % 12 + 1), kFunctionKeyDozens[(n - 1) / 12]);
  }
  for (const EditingKeyNames& names : kEditingKeys) {
    add(names.modified, names.key, kShifted);
    for (int m = 3; m <= 7; ++m) add(names.modified + std::to_string(m), names.key, m);
  }
  return keys;
}

Capabilities Read() {
  Capabilities found;
  found.enterScreen = String("smcup");
  found.leaveScreen = String("rmcup");
  found.clear = String("clear");
  found.moveFormat = String("cup");
  found.hideCursor = String("civis");
  found.normalCursor = String("cnorm");
  found.visibleCursor = String("cvvis");
  found.ringBell = String("bel");
  found.plain = String("sgr0");
  ReadColours(found);
  found.clearsInBackground = Flag("bce");
  found.lastCellScrolls = Flag("am") && !Flag("xenl");
  found.typeRows = Number("lines");
  found.typeColumns = Number("cols");
  found.shapes = ShapeStrings();
  return found;
}

// The entry set up by setupterm, freed and the one before it current again however the look-up
// ends.
class EntryScope {
 public:
  explicit EntryScope(TERMINAL* before) : before_(before) {}
  ~EntryScope() {
    TERMINAL* const entry = ::set_curterm(before_);
    if (entry != nullptr && entry != before_) ::del_curterm(entry);
  }
  EntryScope(const EntryScope&) = delete;
  EntryScope& operator=(const EntryScope&) = delete;

 private:
  TERMINAL* before_;
};

}  // namespace

Lookup Load(int outputFd) {
  constexpr const char* kAdvice = "set TERM to your terminal, e.g. xterm-256color";
  Lookup lookup;
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') {
    lookup.problem = std::string("TERM is not set; ") + kAdvice;
    return lookup;
  }
  const std::string named = "terminal type '" + ShownType(type) + "'";
  EntryScope scope(cur_term);
  int status = 0;
  if (::setupterm(nullptr, outputFd, &status) != OK) {
    // 1: a hard-copy terminal, which has no cursor to place.
    lookup.problem = named +
                     (status == 1 ? " cannot place the cursor; " : " is not known to terminfo; ") +
                     kAdvice;
    return lookup;
  }
  lookup.capabilities = Read();
  lookup.keys = KeyStrings();
  if (lookup.capabilities.moveFormat.empty()) {
    lookup.problem = named + " cannot place the cursor; " + kAdvice;
  }
  return lookup;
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

std::string Format(const std::string& format, int first, int second) {
  // Formatting fails only for want of memory: the strings come from terminfo itself.
  const char* filled = ::tiparm(format.c_str(), first, second);
  if (filled == nullptr) throw std::bad_alloc();
  return WithoutPadding(filled);
}

}  // namespace sq::terminfo
