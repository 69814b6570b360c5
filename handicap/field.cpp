/*
 * Files a horse's figures in its slot, then sorts the slots filled so far.
 */
#include "handicap/field.h"

namespace sq {

void RaceField::StoreEntry(int n, float rating, float rawSpeed) {
  slots_[n].rating = rating;
  slots_[n].rawSpeed = rawSpeed;
  ReorderField(n);
}

void RaceField::ReorderField(int n) {
  ReorderByRating(slots_, n, [](const FieldSlot& slot) { return slot.rating; });
}

}  // namespace sq
