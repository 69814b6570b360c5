/*
 * Turns a class move back into the capital letter that ClassOf reads.
 */
#include "handicap/typed_horse.h"

namespace sq {

char ClassLetter(ClassMove move) {
  switch (move) {
    case ClassMove::Up:
      return 'U';
    case ClassMove::Same:
      return 'S';
    case ClassMove::Down:
      break;
  }
  return 'D';
}

}  // namespace sq
