#pragma once

#include <array>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace sq {

// The exit marker as the help line names it.
inline constexpr std::string_view kExitMarker = "XXX";

// "XXX" or "xxx", exactly: typed as a name it ends entry; met in a listing it ends the list.
inline bool IsExitMarker(std::string_view name) {
  return name.size() == kExitMarker.size() && (name == kExitMarker || name == "xxx");
}

// The exchange sort of the field: slots 1 to n of the table in ascending order of the rating
// that `ratingOf` gives, every slot compared with every later one and exchanged whole when it is
// strictly lower. Equal ratings are never exchanged with each other, but the exchanges that
// bring a lower one forward can reverse them: the order is these steps' and nothing else's, so
// a copy of the field kept elsewhere is ordered with them too. Slots that are plain unsigned
// numbers (an entry packed into one) are exchanged without a branch on the comparison, which
// the machine could only guess.
template <typename Slots, typename RatingOf>
void ReorderByRating(Slots& slots, int n, RatingOf ratingOf) {
  using Slot = std::remove_cvref_t<decltype(slots[0])>;
  for (int i = 1; i <= n; ++i) {
    for (int j = i + 1; j <= n; ++j) {
      const bool lower = ratingOf(slots[j]) < ratingOf(slots[i]);
      if constexpr (std::is_unsigned_v<Slot>) {
        const Slot exchanged = (slots[i] ^ slots[j]) & (Slot{0} - static_cast<Slot>(lower));
        slots[i] ^= exchanged;
        slots[j] ^= exchanged;
      } else if (lower) {
        std::swap(slots[i], slots[j]);
      }
    }
  }
}

struct FieldSlot {
  std::string name;
  float rating = 0;
  float rawSpeed = 0;
};

// The horses of the race, slots 1 to 10 (slot 0 is never used), kept for the whole run and
// never cleared: each race writes from slot 1 up.
class RaceField {
 public:
  static constexpr int kSlots = 10;

  FieldSlot& Slot(int n) { return slots_[n]; }
  const FieldSlot& Slot(int n) const { return slots_[n]; }

  // Writes the numbers of slot n, whose name is already there, and reorders slots 1 to n.
  void StoreEntry(int n, float rating, float rawSpeed);
  // Orders slots 1 to n by ascending rating with the exchange sort.
  void ReorderField(int n);

 private:
  std::array<FieldSlot, kSlots + 1> slots_{};
};

}  // namespace sq
