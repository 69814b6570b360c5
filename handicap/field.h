#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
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
// a copy of the field kept elsewhere is ordered with them too.
template <typename Slots, typename RatingOf>
void ReorderByRating(Slots& slots, int n, RatingOf ratingOf) {
  for (int i = 1; i <= n; ++i) {
    for (int j = i + 1; j <= n; ++j) {
      if (ratingOf(slots[j]) < ratingOf(slots[i])) std::swap(slots[i], slots[j]);
    }
  }
}

// A rating as an unsigned number in the same order: equal for equal ratings (0 and -0 alike),
// lower for a lower one. Ratings are numbers, never NaN.
inline std::uint32_t RatingOrder(float rating) {
  // -0 becomes 0; a negative rating's bits then count down from below the positive ones.
  const auto bits = std::bit_cast<std::uint32_t>(rating + 0.0f);
  const auto negative = static_cast<std::uint32_t>(static_cast<std::int32_t>(bits) >> 31);
  return bits ^ (negative | 0x80000000u);
}

// A horse packed into one number, its rating's order above 32 bits of the caller's own, for
// ReorderPacked.
inline std::uint64_t PackedEntry(float rating, std::uint32_t own) {
  return std::uint64_t{RatingOrder(rating)} << 32 | own;
}

// ReorderByRating on entries 1 to n packed by PackedEntry, without a branch on the comparison,
// which the machine could only guess. The entry of the slot being filled is held aside while
// the later ones pass it: each lower one takes its place and leaves the one held where it
// stood, which is where the exchanges leave them. A later entry is lower when it is below the
// held one with the held one's own bits cleared.
template <std::size_t Size>
void ReorderPacked(std::array<std::uint64_t, Size>& entries, int n) {
  constexpr std::uint64_t kRatingBits = ~std::uint64_t{0xFFFFFFFF};
  for (int i = 1; i <= n; ++i) {
    std::uint64_t held = entries[static_cast<std::size_t>(i)];
    for (int j = i + 1; j <= n; ++j) {
      const std::uint64_t later = entries[static_cast<std::size_t>(j)];
      const std::uint64_t lower = std::uint64_t{0} - std::uint64_t{later < (held & kRatingBits)};
      const std::uint64_t exchanged = (held ^ later) & lower;
      entries[static_cast<std::size_t>(j)] = later ^ exchanged;
      held ^= exchanged;
    }
    entries[static_cast<std::size_t>(i)] = held;
  }
}

// A horse's name in the field: a text of its own, as the entry form types it, or a text shown
// where it is kept elsewhere, unchanged while the field is read, as a race read from a file
// shows the names its rows hold. A copy holds its text of its own, wherever the text was.
class FieldName {
 public:
  FieldName() = default;
  FieldName(std::string_view text) : own_(text), shown_(own_) {}
  FieldName(const std::string& text) : FieldName(std::string_view(text)) {}
  FieldName(const char* text) : FieldName(std::string_view(text)) {}
  FieldName(const FieldName& other) : FieldName(other.shown_) {}
  FieldName& operator=(const FieldName& other) { return *this = other.shown_; }
  FieldName& operator=(std::string_view text) {
    own_.assign(text);
    shown_ = own_;
    return *this;
  }
  FieldName& operator=(const std::string& text) { return *this = std::string_view(text); }
  FieldName& operator=(const char* text) { return *this = std::string_view(text); }

  // Shows the text where it is, for as long as it stays there unchanged.
  void Show(std::string_view text) { shown_ = text; }

  operator std::string_view() const { return shown_; }
  operator std::string() const { return std::string(shown_); }
  std::size_t size() const { return shown_.size(); }
  bool empty() const { return shown_.empty(); }

  friend bool operator==(const FieldName& name, const FieldName& other) {
    return name.shown_ == other.shown_;
  }
  friend bool operator==(const FieldName& name, std::string_view text) {
    return name.shown_ == text;
  }
  friend bool operator==(const FieldName& name, const std::string& text) {
    return name.shown_ == text;
  }
  friend bool operator==(const FieldName& name, const char* text) { return name.shown_ == text; }

 private:
  std::string own_;
  std::string_view shown_;
};

struct FieldSlot {
  FieldName name;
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
