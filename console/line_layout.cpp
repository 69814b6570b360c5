/*
 * Empties the codes and line ends together, since the ends are offsets into the codes.
 */
#include "console/line_layout.h"

namespace sq {

void LineLayout::Clear(int column) {
  lines_.codes.clear();
  lines_.lineEnds.clear();
  column_ = column;
}

}  // namespace sq
