#include "console/line_layout.h"

namespace sq {

void LineLayout::LayCodesOneByOne(std::string_view codes) {
  for (const char code : codes) {
    codes_ += code;
    // Only printable characters take a column; a control code typed into a name goes as it is.
    if (!IsControlCode(code) && ++column_ == kWidth) LineEnd();
  }
}

void LineLayout::Clear(int column) {
  codes_.clear();
  lineEnds_.clear();
  column_ = column;
}

}  // namespace sq
