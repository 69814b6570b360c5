#include "handicap/field.h"

#include <utility>

namespace sq {

bool IsExitMarker(std::string_view name) {
  return name == "XXX" || name == "xxx";
}

void RaceField::StoreEntry(int n, float rating, float rawSpeed) {
  slots_[n].rating = rating;
  slots_[n].rawSpeed = rawSpeed;
  ReorderField(n);
}

void RaceField::ReorderField(int n) {
  for (int i = 1; i <= n; ++i) {
    for (int j = i; j <= n; ++j) {
      if (slots_[j].rating < slots_[i].rating) std::swap(slots_[i], slots_[j]);
    }
  }
}

}  // namespace sq
