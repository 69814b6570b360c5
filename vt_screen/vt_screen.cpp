/*
 * Runs a program's output through libvterm and answers questions about the resulting terminal.
 * Bytes go in through Feed, and while libvterm parses them it calls back into the object, which
 * records property changes, bells and replies in its fields. Text and pen are not mirrored in this
 * way: RowText and PlainPen ask libvterm at the time of the call, and the searches and the dump
 * build on RowText.
 */
#include "vt_screen/vt_screen.h"

#include <vterm.h>

#include <initializer_list>
#include <new>
#include <vector>

namespace sqvt {

// What libvterm reports back: the terminal's properties as they change, bells, and the answers
// to queries.
struct VtScreen::Callbacks {
  static int Property(VTermProp property, VTermValue* value, void* user) {
    auto& screen = *static_cast<VtScreen*>(user);
    switch (property) {
      case VTERM_PROP_ALTSCREEN:
        screen.alternate_ = value->boolean != 0;
        break;
      case VTERM_PROP_CURSORVISIBLE:
        screen.cursorVisible_ = value->boolean != 0;
        break;
      // A shape request reports its blinking, then its shape.
      case VTERM_PROP_CURSORBLINK:
        screen.blinking_ = value->boolean != 0;
        break;
      case VTERM_PROP_CURSORSHAPE:
        screen.style_.shape = value->number == VTERM_PROP_CURSORSHAPE_UNDERLINE  ? Shape::Underline
                              : value->number == VTERM_PROP_CURSORSHAPE_BAR_LEFT ? Shape::Bar
                                                                                 : Shape::Block;
        // The blinking is copied only here, so a blinking change on its own leaves style_ alone. A
        // request for a steady underline first sets blinking_ to false, then stores Underline with
        // false.
        screen.style_.blinking = screen.blinking_;
        break;
      default:
        break;
    }
    return 1;  // taken: the alternate screen, say, is switched only then
  }
  static int Bell(void* user) {
    ++static_cast<VtScreen*>(user)->bells_;
    return 1;
  }
  static void Output(const char* bytes, std::size_t length, void* user) {
    static_cast<VtScreen*>(user)->replies_.append(bytes, length);
  }
  static const VTermScreenCallbacks& Screen() {
    static const VTermScreenCallbacks callbacks = [] {
      VTermScreenCallbacks table{};
      table.settermprop = Property;
      table.bell = Bell;
      return table;
    }();
    return callbacks;
  }
};

VtScreen::VtScreen(int rows, int columns)
    : rows_(rows), columns_(columns), terminal_(vterm_new(rows, columns)) {
  if (terminal_ == nullptr) throw std::bad_alloc();
  vterm_set_utf8(terminal_, 1);
  // libvterm keeps this pointer for its callbacks, so the object must stay at one address; the
  // deleted copy operations ensure that.
  vterm_output_set_callback(terminal_, Callbacks::Output, this);
  screen_ = vterm_obtain_screen(terminal_);
  vterm_screen_set_callbacks(screen_, &Callbacks::Screen(), this);
  vterm_screen_enable_altscreen(screen_, 1);
  // The reset comes after the callbacks are set because it reports the initial properties through
  // them.
  vterm_screen_reset(screen_, 1);
}

VtScreen::~VtScreen() {
  // This also frees the screen obtained from the terminal, so screen_ must not be freed
  // separately.
  vterm_free(terminal_);
}

void VtScreen::Feed(std::string_view bytes) {
  // The callbacks run inside this call, so the fields are up to date on return. A sequence split
  // between two calls is still recognised, as libvterm keeps its parser state.
  vterm_input_write(terminal_, bytes.data(), bytes.size());
}

std::string VtScreen::RowText(int row) const {
  // Each cell holds at most VTERM_MAX_CHARS_PER_CELL characters of at most 4 bytes each.
  std::vector<char> text(static_cast<std::size_t>(columns_) * VTERM_MAX_CHARS_PER_CELL * 4);
  // The end row and end column are exclusive, so this covers exactly one row.
  const VTermRect rect{row, row + 1, 0, columns_};
  const std::size_t length = vterm_screen_get_text(screen_, text.data(), text.size(), rect);
  return std::string(text.data(), length);
}

bool VtScreen::RowContains(int row, std::string_view text) const {
  return RowText(row).find(text) != std::string::npos;
}

bool VtScreen::Contains(std::string_view text) const {
  // Rows are searched one at a time, so text that wraps onto the next row is not found.
  for (int r = 0; r < rows_; ++r) {
    if (RowContains(r, text)) return true;
  }
  return false;
}

std::string VtScreen::Dump() const {
  std::string out;
  for (int r = 0; r < rows_; ++r) {
    std::string line = RowText(r);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // Pads one-digit numbers: row 0 prints as " 1|" and row 9 as "10|".
    if (r < 9) out += ' ';
    out += std::to_string(r + 1) + "|" + line + "\n";
  }
  return out;
}

std::string VtScreen::TakeReplies() {
  std::string out;
  out.swap(replies_);
  return out;
}

bool VtScreen::PlainPen() const {
  const VTermState* state = vterm_obtain_state(terminal_);
  VTermValue value{};
  for (const VTermAttr attribute : {VTERM_ATTR_BOLD, VTERM_ATTR_UNDERLINE, VTERM_ATTR_ITALIC,
                                    VTERM_ATTR_BLINK, VTERM_ATTR_REVERSE, VTERM_ATTR_STRIKE}) {
    vterm_state_get_penattr(state, attribute, &value);
    if (value.number != 0) return false;
  }
  vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &value);
  // Tests the default mark, not the shade: a colour set explicitly counts as changed even if it
  // looks the same.
  if (!VTERM_COLOR_IS_DEFAULT_FG(&value.color)) return false;
  vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &value);
  return VTERM_COLOR_IS_DEFAULT_BG(&value.color);
}

}  // namespace sqvt
