#pragma once

#include <string>
#include <string_view>

// libvterm's own types, which stay out of this header.
struct VTerm;
struct VTermScreen;

namespace sqvt {

// What a terminal shows for the bytes a program writes to it, as libvterm, a model of an
// xterm-like terminal, reads them: the text of every cell, the bells rung, whether the
// alternate screen is on, the cursor's visibility and shape, and whether the colours and
// attributes in use are the terminal's own. Answers the program's queries (the cursor position,
// the device attributes) for the caller to type back. Rows count from 0.
//
// Leaving the alternate screen restores the cursor as it was when the screen was entered, its
// visibility and shape included (libvterm saves them with the cursor; xterm does not): what
// the program itself left them as is read before it leaves.
class VtScreen {
 public:
  VtScreen(int rows, int columns);
  ~VtScreen();
  VtScreen(const VtScreen&) = delete;
  VtScreen& operator=(const VtScreen&) = delete;

  void Feed(std::string_view bytes);

  // The text of one row as UTF-8; cells never written after the last erase count as blanks, and
  // those at the end of the row are left out.
  std::string RowText(int row) const;
  bool RowContains(int row, std::string_view text) const;
  bool Contains(std::string_view text) const;
  // Every row, one per line, numbered, trailing blanks left out: for reports.
  std::string Dump() const;

  unsigned long Bells() const { return bells_; }
  // What the terminal has answered the program since the last call.
  std::string TakeReplies();

  bool AlternateScreen() const { return alternate_; }
  bool CursorVisible() const { return cursorVisible_; }
  // The cursor's style as the last shape request (DECSCUSR) set it, a blinking block before
  // any; the blinking mode alone (the normal and the very visible cursor set it) leaves it be.
  enum class Shape { Block, Underline, Bar };
  struct CursorStyle {
    Shape shape = Shape::Block;
    bool blinking = true;
    bool operator==(const CursorStyle&) const = default;
  };
  CursorStyle Cursor() const { return style_; }
  // Whether text written now would show in the terminal's own colours, with no attribute
  // (bold, underline, italic, blinking, reverse, struck out).
  bool PlainPen() const;

 private:
  struct Callbacks;

  int rows_;
  int columns_;
  VTerm* terminal_;
  VTermScreen* screen_;
  unsigned long bells_ = 0;
  std::string replies_;
  bool alternate_ = false;
  bool cursorVisible_ = true;
  bool blinking_ = true;  // the blinking last reported, with a shape request or alone
  CursorStyle style_;
};

}  // namespace sqvt
